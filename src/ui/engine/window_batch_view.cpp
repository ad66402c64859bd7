// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/window_batch_view.h"

#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/skin.h"
#include "auxiliary/log_window.h"
#include "engine/tool_output.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace kesto::ui {

namespace {

// The skin folder ships its pictures as PNG; a picture missing there falls back to the one built
// into the program, so the button never goes blank.
QPixmap skinPicture(const QString& path)
{
    QPixmap picture(path);
    if (!picture.isNull())
        return picture;
    const QFileInfo file(path);
    picture.load(file.path() + u'/' + file.completeBaseName() + QStringLiteral(".png"));
    if (!picture.isNull())
        return picture;
    return skin::picture(file.completeBaseName());
}

}  // namespace

WindowBatchView::WindowBatchView(MainWindow& window) : m_window(window)
{
    QProgressBar* bar = window.controls().ProgressBar1;
    bar->setFormat(QStringLiteral("0%"));
    m_timeLeft = new QLabel(bar);
    m_timeLeft->setObjectName(QStringLiteral("timeLeftLabel"));
    m_timeLeft->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLeft->setGeometry(bar->width() / 2 + 30, 0, bar->width() / 2 - 38, bar->height());
    m_timeLeft->hide();
}

void WindowBatchView::showTimeLeft(const QString& text)
{
    m_timeLeft->setText(text);
    m_timeLeft->setVisible(!text.isEmpty());
}

void WindowBatchView::setStartButtonEnabled(bool enabled)
{
    // While a job runs the button is busy rather than disabled: a click on it asks to stop.
    PictureButton* button = m_window.controls().startButton;
    button->setEnabled(true);
    button->setBusy(!enabled);
    button->setToolTip(enabled ? QString() : QCoreApplication::translate("MainWindow", "Stop"));
}

void WindowBatchView::setStartButtonDisabledPicture(const QString& path)
{
    PictureButton* button = m_window.controls().startButton;
    button->setDisabledPicture(skinPicture(path));
    button->update();
}

void WindowBatchView::setListButtonsEnabled(bool enabled)
{
    const MainWindowControls& c = m_window.controls();
    for (QPushButton* button : {c.delBtn, c.mUpBtn, c.mDownBtn, c.clearBtn})
        button->setEnabled(enabled);
}

void WindowBatchView::setProgressEditVisible(bool visible)
{
    m_window.controls().progressEdit->setVisible(visible);
}

void WindowBatchView::setProgressCaptionVisible(bool visible)
{
    m_window.controls().ProgressBar1->setTextVisible(visible);
}

void WindowBatchView::showProgressBar(int maximum)
{
    QProgressBar* bar = m_window.controls().ProgressBar1;
    bar->show();
    // A job without a known length gets a bar without an end: Qt draws it as busy.
    bar->setRange(0, std::max(maximum, 0));
    bar->setValue(0);
    bar->setFormat(QStringLiteral("0%"));
}

void WindowBatchView::setProgressPosition(int position)
{
    QProgressBar* bar = m_window.controls().ProgressBar1;
    // The bar stops at its end; the status column may go on past 100.
    const int shown = std::clamp(position, bar->minimum(), std::max(bar->maximum(), bar->minimum()));
    bar->setValue(shown);
    // The caption rounds as the job's status does, so the two agree.
    const int percent = bar->maximum() > 0 ? engine::progressPercent(shown, bar->maximum()) : 0;
    bar->setFormat(QString::number(percent) + u'%');
}

void WindowBatchView::showLogButton()
{
    m_window.controls().logBtn->show();
}

void WindowBatchView::appendToLog(const QString& text)
{
    if (LogWindow* log = m_window.logWindow())
        log->appendToLog(text, true);
}

}  // namespace kesto::ui
