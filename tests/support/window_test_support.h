// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for tests of the main window at work: a created window with its log, media made with
// Debian's ffmpeg program, message boxes and dialogs answered, and presses on the job list's cells.
#pragma once

#include "app/main_window.h"
#include "auxiliary/log_window.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace kesto::test {

// A main window after its creation steps, with its log window, shown and exposed.
inline std::unique_ptr<ui::MainWindow> shownWindow()
{
    auto window = std::make_unique<ui::MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    window->runCreationSteps();
    window->setLogWindow(new ui::LogWindow(window.get()));
    window->move(60, 40);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Adds the files as a drop does and runs the event loop until each one has been probed (a
// BoxAnswerer answers the refusals). False when that took longer than timeoutMs.
inline bool addFilesAndWait(ui::MainWindow& window, const QStringList& files, int timeoutMs = 120000)
{
    ui::JobListController* list = window.jobListController();
    list->addFiles(files);
    return QTest::qWaitFor([list] { return !list->isAdding(); }, timeoutMs);
}

// Runs Debian's ffmpeg program with "-nostdin -v error -y" and the arguments; true when it made the file.
inline bool makeMedia(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// A Flash video of the given length: a small picture and a tone as MP3.
inline bool makeFlashVideo(const QString& path, double seconds, int frequency = 440)
{
    const QString length = QString::number(seconds, 'f', 2);
    return makeMedia({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(length),
                      "-f", "lavfi", "-i", QStringLiteral("color=c=navy:s=64x48:d=%1").arg(length), "-c:v", "flv1",
                      "-c:a", "libmp3lame", "-ar", "44100", "-shortest", path});
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a message box showed before it was answered.
struct SeenBox {
    int count = 0;
    QString text;
    QPoint topLeft;
    QList<QMessageBox::StandardButton> buttons;
};

// Answers every message box that opens from now on, while the returned guard lives, with the
// answers in turn (the last one repeated) and records what each showed.
class BoxAnswerer {
public:
    BoxAnswerer(QList<QMessageBox::StandardButton> answers, SeenBox* seen) : m_answers(std::move(answers)), m_seen(seen)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        m_seen->count += 1;
        m_seen->text = box->text();
        m_seen->topLeft = box->frameGeometry().topLeft();
        m_seen->buttons.clear();
        for (QAbstractButton* button : box->buttons())
            m_seen->buttons << box->standardButton(button);
        const QMessageBox::StandardButton answer = m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->reject();
    }

    QList<QMessageBox::StandardButton> m_answers;
    SeenBox* m_seen;
    QTimer m_timer;
};

// Runs step on the next modal dialog of type Dialog to open (the open dialog, the folder chooser).
template <typename Dialog>
void onNextDialog(std::function<void(Dialog*)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(dialog);
    });
    timer->start();
}

// Centre of a cell of the job list, in the list view's viewport.
inline QPoint cellCentre(const QTableView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

inline void pressCell(QTableView* view, int row, int column, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(view->viewport(), button, {}, cellCentre(view, row, column));
}

inline QStringList columnTexts(const joblist::JobList& jobs, int column)
{
    QStringList texts;
    for (int row = 0; row < jobs.count(); ++row)
        texts << jobs.data(jobs.index(row, column), Qt::DisplayRole).toString();
    return texts;
}

}  // namespace kesto::test
