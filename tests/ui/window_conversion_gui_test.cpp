// SPDX-License-Identifier: GPL-3.0-or-later
// The main window converting: what is enabled and shown before, during and after a batch, and a
// whole batch of real generated sources converted by the real topDecoder from a click on Start.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "engine/batch_driver.h"
#include "engine/conversion_controller.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"
#include "tools/media_facts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>

using kesto::joblist::JobList;
using kesto::ui::MainWindow;

namespace {

struct Expected {
    const char* name;
    bool enabled;
    bool visible;
};

// Checks every control of the enabling table against one state of the window.
void checkControls(const MainWindow& window, std::initializer_list<Expected> expected, const char* state)
{
    for (const Expected& e : expected) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(e.name));
        QVERIFY2(control != nullptr, e.name);
        const QString where = QStringLiteral("%1: %2").arg(QLatin1String(state), QLatin1String(e.name));
        QVERIFY2(control->isEnabled() == e.enabled, qPrintable(where + QStringLiteral(" enabled")));
        QVERIFY2(control->isVisibleTo(&window) == e.visible, qPrintable(where + QStringLiteral(" shown")));
    }
}

// The controls that are never disabled, shown and enabled in every state.
const std::initializer_list<Expected> kAlwaysOn = {
    {"addButton", true, true},    {"profileBox", true, true}, {"AQualityBtn", true, true},
    {"pathdir", true, true},      {"afterDoneBox", true, true}, {"settingBtn", true, true},
    {"browseBtn", true, true},    {"OpenBtn", true, true},    {"logBtn", true, true},
    {"helpBtn", true, true},      {"aboutBtn", true, true},   {"minBtn", true, true},
    {"closeBtn", true, true},
};

}  // namespace

class WindowConversionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void enablingBeforeDuringAndAfterABatch();
    void batchConvertsEveryJobToReadableMp3();
    void failedJobDoesNotStopTheBatch();

private:
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    QTemporaryDir m_media;
};

void WindowConversionTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("one.flv"), 4.0, 330));
    QVERIFY(kesto::test::makeFlashVideo(media("two.flv"), 7.0, 440));
    QVERIFY(kesto::test::makeFlashVideo(media("three.flv"), 3.0, 550));
    QVERIFY(kesto::test::makeFlashVideo(media("long.flv"), 240.0, 220));
}

void WindowConversionTest::enablingBeforeDuringAndAfterABatch()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());

    checkControls(*window, kAlwaysOn, "start");
    checkControls(*window,
                  {{"trimBtn", false, true}, {"effectBtn", false, true}, {"previewBtn", false, true},
                   {"pauseBtn", false, false}, {"stopBtn", false, true}, {"TrackBar1", false, true},
                   {"startButton", false, true}, {"mUpBtn", true, true}, {"mDownBtn", true, true},
                   {"delBtn", true, true}, {"clearBtn", true, true}, {"progressEdit", true, true},
                   {"listview", true, false}, {"listEdit", true, false}},
                  "start");
    QCOMPARE(c.progressEdit->text(), QStringLiteral("Please   add   file(s)"));

    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("long.flv")})));
    checkControls(*window, kAlwaysOn, "first job");
    checkControls(*window,
                  {{"trimBtn", true, true}, {"effectBtn", true, true}, {"previewBtn", true, true},
                   {"pauseBtn", false, false}, {"stopBtn", false, true}, {"TrackBar1", false, true},
                   {"startButton", true, true}, {"listview", true, true}, {"progressEdit", true, true}},
                  "first job");

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QVERIFY(window->conversion()->isBatchRunning());
    checkControls(*window, kAlwaysOn, "batch");
    checkControls(*window,
                  {{"startButton", false, true}, {"mUpBtn", false, true}, {"mDownBtn", false, true},
                   {"delBtn", false, true}, {"clearBtn", false, true}, {"progressEdit", true, false},
                   {"trimBtn", true, true}, {"effectBtn", true, true}, {"listview", true, true}},
                  "batch");
    QVERIFY(c.ProgressBar1->isTextVisible());
    QCOMPARE(c.ProgressBar1->maximum(), 240);
    QCOMPARE(window->jobList().job(0).status.endsWith(u'%'), true);
    QVERIFY(!window->isIdle());
    // The window goes on while the converter works: the status moves and Add still reacts.
    QTRY_VERIFY_WITH_TIMEOUT(window->jobList().job(0).status != QStringLiteral("0%"), 20000);
    QVERIFY(c.ProgressBar1->value() > 0);
    // The bar shows its share as a percentage caption, the same as the job's status.
    const QString caption = c.ProgressBar1->text();
    QCOMPARE(caption, window->jobList().job(0).status);
    QVERIFY2(std::abs(caption.chopped(1).toInt() - 100.0 * c.ProgressBar1->value() / 240) <= 0.5, qPrintable(caption));

    // Adding during a batch is taken: the job waits for the next batch.
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("three.flv")})));
    QCOMPARE(window->jobList().count(), 2);
    QVERIFY(!c.startButton->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(window->jobList().job(0).status, QStringLiteral("100%"));
    QCOMPARE(window->jobList().job(1).status, QStringLiteral("ready"));
    QVERIFY(window->isIdle());
    checkControls(*window, kAlwaysOn, "after");
    checkControls(*window,
                  {{"startButton", true, true}, {"mUpBtn", true, true}, {"mDownBtn", true, true},
                   {"delBtn", true, true}, {"clearBtn", true, true}, {"progressEdit", true, true},
                   {"trimBtn", true, true}, {"effectBtn", true, true}},
                  "after");
    QVERIFY(!c.ProgressBar1->isTextVisible());
    QCOMPARE(c.ProgressBar1->value(), 0);
    // The start button's two disabled looks were swapped in: busy while converting, ordinary after.
    QVERIFY(!c.startButton->disabledPicture().isNull());
    QCOMPARE(c.startButton->disabledPicture().toImage(),
             QPixmap(QStringLiteral(KESTO_PROGRAM_DIR "/skin/start-a.png")).toImage());

    QTest::mouseClick(c.clearBtn, Qt::LeftButton);
    checkControls(*window,
                  {{"trimBtn", false, true}, {"effectBtn", false, true}, {"previewBtn", false, true},
                   {"startButton", false, true}, {"listview", true, false}},
                  "cleared");
}

void WindowConversionTest::batchConvertsEveryJobToReadableMp3()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({media("one.flv"), media("two.flv"), media("three.flv")})));
    QCOMPARE(window->jobList().count(), 3);
    QStringList shownStatuses;
    connect(&window->jobList(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from) {
        if (from.column() == JobList::StatusColumn)
            shownStatuses << QString::number(from.row()) + u' ' + window->jobList().job(from.row()).status;
    });

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);

    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn),
             QStringList({"100%", "100%", "100%"}));
    // Each job went from "0%" to "100%" in list order.
    QCOMPARE(shownStatuses.first(), QStringLiteral("0 0%"));
    QVERIFY(shownStatuses.indexOf(QStringLiteral("0 100%")) < shownStatuses.indexOf(QStringLiteral("1 0%")));
    QVERIFY(shownStatuses.indexOf(QStringLiteral("1 100%")) < shownStatuses.indexOf(QStringLiteral("2 0%")));

    const struct {
        const char* file;
        double seconds;
    } expected[] = {{"one.mp3", 4.0}, {"two.mp3", 7.0}, {"three.mp3", 3.0}};
    for (const auto& e : expected) {
        const QString path = output.path() + u'/' + QLatin1String(e.file);
        const kesto::test::MediaFacts facts = kesto::test::inspectMedia(path.toStdString());
        QVERIFY2(facts.readable, e.file);
        QCOMPARE(QString::fromStdString(facts.codec), QStringLiteral("mp3"));
        QCOMPARE(facts.sampleRate, 44100);
        QCOMPARE(facts.channels, 2);
        QVERIFY2(std::abs(facts.seconds() - e.seconds) < 0.08,
                 qPrintable(QStringLiteral("%1: %2 s").arg(QLatin1String(e.file)).arg(facts.seconds())));
        QVERIFY(facts.rms() > 0.05);  // the tone, not silence
    }
    // What the converter printed went to the log.
    QVERIFY(window->logWindow() != nullptr);

    // A second batch skips what is done: no tool starts, the controls come back.
    QSignalSpy started(window->conversion()->driver(), &kesto::engine::BatchDriver::jobStarted);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(started.count(), 0);
    QVERIFY(c.clearBtn->isEnabled() && c.progressEdit->isVisible());
}

void WindowConversionTest::failedJobDoesNotStopTheBatch()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    const auto& c = window->controls();
    QTemporaryDir output;
    c.pathdir->setText(output.path());
    const QString doomed = media("doomed.flv");
    QVERIFY(QFile::copy(media("one.flv"), doomed));
    QVERIFY(kesto::test::addFilesAndWait(*window, QStringList({doomed, media("three.flv")})));
    QVERIFY(QFile::remove(doomed));

    QSignalSpy finished(window->conversion(), &kesto::ui::ConversionController::batchFinished);
    QTest::mouseClick(c.startButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(kesto::test::columnTexts(window->jobList(), JobList::StatusColumn), QStringList({" -  -  -  ", "100%"}));
    QVERIFY(QFile::exists(output.path() + QStringLiteral("/three.mp3")));
    QVERIFY(c.startButton->isEnabled());
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    WindowConversionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_conversion_gui_test.moc"
