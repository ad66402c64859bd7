// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::engine {

// What the probe reads from and does to the main window.
class ProbeHost {
public:
    virtual ~ProbeHost() = default;

    virtual QString profileText() const = 0;          // the profile box's text
    virtual QString selectedProfileItem() const = 0;  // the text of its selected item
    virtual int qualityIndex() const = 0;             // 0 High, 1 Normal, 2 Low, -1 none
    virtual QString destinationText() const = 0;
    virtual void setDestinationText(const QString& text) = 0;
    virtual bool batchRunning() const = 0;        // the conversion tick is on
    virtual bool trimButtonEnabled() const = 0;   // false until the first job exists
    // The first job: enable trim, effect and preview, and start too when startToo.
    virtual void enableFirstJobButtons(bool startToo) = 0;

    virtual void appendToLog(const QString& text) = 0;  // without moving the caret
    // A plain message box (the tool could not be started).
    virtual void showStartFailure(const QString& text) = 0;
    // The information dialog with the single button Yes at the refusals' place.
    virtual void showRefusal(const QString& text) = 0;
};

}  // namespace kesto::engine
