// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/window_probe_host.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"
#include "app/product.h"
#include "auxiliary/log_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>

namespace kesto::ui {

// Answers the probe from the window's live widgets and writes its results back to them. It keeps
// no copy of a widget's value, so a call sees what the user has set at that moment. Whether a
// batch runs comes from the callback handed in here. The window is held by reference and must
// outlive this object.
WindowProbeHost::WindowProbeHost(MainWindow& window, std::function<bool()> batchRunning)
    : m_window(window), m_batchRunning(std::move(batchRunning))
{
}

QString WindowProbeHost::profileText() const
{
    return m_window.controls().profileBox->currentText();
}

QString WindowProbeHost::selectedProfileItem() const
{
    // Goes by index, not by the shown text: at index -1 the result is a null string, even if an
    // editable box still shows typed text.
    const QComboBox* box = m_window.controls().profileBox;
    return box->currentIndex() >= 0 ? box->itemText(box->currentIndex()) : QString();
}

int WindowProbeHost::qualityIndex() const
{
    return m_window.controls().AQualityBtn->currentIndex();
}

QString WindowProbeHost::destinationText() const
{
    return m_window.controls().pathdir->text();
}

void WindowProbeHost::setDestinationText(const QString& text)
{
    m_window.controls().pathdir->setText(text);
}

bool WindowProbeHost::batchRunning() const
{
    // Calling an empty std::function throws, so a missing callback counts as no batch running.
    return m_batchRunning && m_batchRunning();
}

bool WindowProbeHost::trimButtonEnabled() const
{
    return m_window.controls().trimBtn->isEnabled();
}

void WindowProbeHost::enableFirstJobButtons(bool startToo)
{
    const MainWindowControls& c = m_window.controls();
    c.listview->viewport()->update();
    c.trimBtn->setEnabled(true);
    c.effectBtn->setEnabled(true);
    c.previewBtn->setEnabled(true);
    // With startToo false the start button keeps its present state; it is not disabled.
    if (startToo)
        c.startButton->setEnabled(true);
}

void WindowProbeHost::appendToLog(const QString& text)
{
    // Without a log window the text is dropped.
    if (LogWindow* log = m_window.logWindow())
        log->appendToLog(text, false);
}

void WindowProbeHost::showStartFailure(const QString& text)
{
    showNotice(&m_window, text);
}

void WindowProbeHost::showRefusal(const QString& text)
{
    // An information box with the single button Yes, at the place of questions and refusals.
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(app::kProductName), text, QMessageBox::Yes,
                    &m_window);
    box.ensurePolished();
    box.adjustSize();
    box.move(m_window.frameGeometry().topLeft() + kQuestionOffset);
    box.exec();
}

}  // namespace kesto::ui
