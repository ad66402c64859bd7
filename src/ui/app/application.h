// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace kesto::ui {

// The program's application object: its look, and the general error report. A conversion error
// (or any other exception) that leaves an event handler ends that handler only; it is shown in a
// message box and the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The general error report: shows text in a message box over the active window.
    void reportError(const QString& text);

Q_SIGNALS:
    void errorReported(const QString& text);
};

}  // namespace kesto::ui
