// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::joblist {

class JobList;

// The extension of a typed name: from its last "." on, unless a "/" follows that point; "" when none.
QString typedNameExtension(const QString& name);

// Why a typed output name is refused (a "/", a control character, "." or ".."): the message to show,
// or "" when the name can be used. Empty or blank-led text is never refused: it stands for the
// source's own name.
QString outputNameProblem(const QString& typed);

// A name typed over the "Destination" cell, completed before it is checked against the folder:
// empty or blank-led text becomes the source's name without its extension (caption is the source's
// file name), and the name ends with outputExtension (a different extension is replaced, compared
// with letter case, a missing one appended).
QString completedOutputName(const QString& typed, const QString& caption, const QString& outputExtension);

// The name tried after marks refusals of a taken name: the name itself (marks 0), then its part in
// front of the first outputExtension, marks times "(new)", and outputExtension. Shortened in front of
// its marks to the file system's limits in folder; "" when it cannot be made to fit.
QString outputNameCandidate(const QString& folder, const QString& name, const QString& outputExtension, int marks);

// A typed name completed as above, shortened to the file system's limits in folder, and made free
// there with "(new)" as the editor does when its question is answered No: nothing is ever
// overwritten. "" when no name fits in folder.
QString completeOutputName(const QString& typed, const QString& caption, const QString& outputExtension,
                           const QString& folder);

// Why path cannot become the output of the job at row because a job of the list holds it: it is
// another job's output (the name it waits or is being converted under, a finished job's file) or
// the source file of any job, the job at row included. The message naming that job's row, or "".
QString heldNameProblem(const JobList& jobs, int row, const QString& path);

}  // namespace kesto::joblist
