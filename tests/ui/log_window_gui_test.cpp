// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "auxiliary/log_window.h"
#include "support/temporary_home.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using kesto::ui::LogWindow;

namespace {

// Text that a new log already holds, so the expected strings below are built on it. It has no line
// break at its end, so a first piece "abc" gives "You are welcome!abc". The caret test also counts
// on its offsets: "are" lies at positions 4 to 7.
const QString kWelcome = QStringLiteral("You are welcome!");

}  // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// fills the table for the slot of the same name. Each test builds its own LogWindow, so no text
// carries over from one to the next.
class LogWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowLooksAsDesigned();
    void appendedTextFollowsTheLineBreakRules_data();
    void appendedTextFollowsTheLineBreakRules();
    void converterTextMovesTheCaretProbeTextDoesNot();
    void reasonAtTheEndOfALongLineIsInView();
    void logOpenedAfterAFailureShowsItsLastLine();
    void logButtonShowsAndHides();
    void closeControlHides();
    void manyAppendsStayCheap();
};

void LogWindowTest::windowLooksAsDesigned()
{
    LogWindow log;
    QVERIFY(!log.isVisible());
    QCOMPARE(log.windowTitle(), QStringLiteral("LOG"));
    QCOMPARE(log.size(), QSize(397, 366));
    QVERIFY(log.windowFlags() & Qt::FramelessWindowHint);
    // The opacity is a fraction from 0 to 1. Scaling it to 255 and rounding compares it in 8-bit
    // steps, so 235/255, about 0.92, passes whatever its last digits are.
    QCOMPARE(qRound(log.windowOpacity() * 255), 235);

    // The memo is looked up by its object name first; the check against memo() then ties the name
    // and the accessor to one widget.
    QPlainTextEdit* memo = log.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(memo != nullptr);
    QCOMPARE(memo, log.memo());
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->toPlainText(), kWelcome);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    // Checked only once the window is exposed, because a position can still change while the
    // window system places the window.
    QCOMPARE(log.pos(), QPoint(700, 182));
}

void LogWindowTest::appendedTextFollowsTheLineBreakRules_data()
{
    // A row holds the pieces in the order they are appended and the whole text the memo must show
    // afterwards.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("shown");

    QTest::newRow("joined directly") << QStringList{"abc", "def"} << kWelcome + "abcdef";
    QTest::newRow("line feed alone") << QStringList{"\nline"} << kWelcome + "\nline";
    QTest::newRow("carriage return alone") << QStringList{"a\rb"} << kWelcome + "a\nb";
    QTest::newRow("carriage return and line feed: one break") << QStringList{"a\r\nb"} << kWelcome + "a\nb";
    QTest::newRow("line feed then carriage return: two") << QStringList{"a\n\rb"} << kWelcome + "a\n\nb";
    // The first carriage return stands alone and makes one break; the second pairs with the line
    // feed and makes another, so two in all.
    QTest::newRow("two carriage returns and a line feed") << QStringList{"a\r\r\nb"} << kWelcome + "a\n\nb";
    // The same characters in one piece would make one break. Split, they make two, so each append
    // is converted by itself and nothing is remembered about how the last piece ended.
    QTest::newRow("a pair split over two appends") << QStringList{"a\r", "\nb"} << kWelcome + "a\n\nb";
    // A carriage return starts a new line here and does not overwrite the current one as a
    // terminal would, so both reports stay in the log.
    QTest::newRow("progress reports ended by carriage returns")
        << QStringList{"size=  64kB time=00:00:01.00 bitrate=128.0kbits/s\r",
                       "size= 128kB time=00:00:02.00 bitrate=128.0kbits/s\r"}
        << kWelcome +
               "size=  64kB time=00:00:01.00 bitrate=128.0kbits/s\n"
               "size= 128kB time=00:00:02.00 bitrate=128.0kbits/s\n";
    QTest::newRow("empty text changes nothing") << QStringList{""} << kWelcome;
    // Three breaks: two line feeds and one pair.
    QTest::newRow("blank lines kept") << QStringList{"\n\n\r\n"} << kWelcome + "\n\n\n";
}

void LogWindowTest::appendedTextFollowsTheLineBreakRules()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, shown);
    // The caret flag must not affect the text, so each row runs with both values, each time on a
    // fresh log.
    for (const bool moveCaret : {false, true}) {
        LogWindow log;
        for (const QString& piece : pieces)
            log.appendToLog(piece, moveCaret);
        QCOMPARE(log.memo()->toPlainText(), shown);
    }
}

void LogWindowTest::converterTextMovesTheCaretProbeTextDoesNot()
{
    LogWindow log;
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QPlainTextEdit* memo = log.memo();

    // The user selected "are" in the first line.
    QTextCursor selection = memo->textCursor();
    // The first call sets anchor and position to 4; the second keeps the anchor and moves only the
    // position to 7, which selects the three characters between.
    selection.setPosition(4);
    selection.setPosition(7, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection reaches the memo only through this call.
    memo->setTextCursor(selection);

    QString probeOutput;
    // Far more lines than the memo can show. With less text there would be nothing to scroll, and
    // a scroll bar value of 0 would prove nothing.
    for (int i = 0; i < 200; ++i)
        probeOutput += QStringLiteral("Input #0, flv, from 'clip%1.flv':\r\n").arg(i);
    log.appendToLog(probeOutput, false);
    QCOMPARE(memo->textCursor().anchor(), 4);
    QCOMPARE(memo->textCursor().position(), 7);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);

    // A caret at the very end is not pushed along by probe text either.
    QTextCursor atEnd = memo->textCursor();
    // The end is the hard case: Qt moves a cursor along when text is inserted exactly at its
    // position, so an append has to keep the caret back on purpose.
    atEnd.movePosition(QTextCursor::End);
    memo->setTextCursor(atEnd);
    // Kept as a number because a QTextCursor is itself adjusted when its document changes.
    const int endBefore = atEnd.position();
    log.appendToLog(QStringLiteral("more\n"), false);
    QCOMPARE(memo->textCursor().position(), endBefore);

    log.appendToLog(QStringLiteral("size= 128kB time=00:00:02.00 bitrate=128.0kbits/s\r"), true);
    const QTextCursor caret = memo->textCursor();
    QVERIFY(!caret.hasSelection());
    // characterCount() includes the separator that ends the last paragraph, so the last caret
    // position is one less: an empty document has count 1 and position 0.
    QCOMPARE(caret.position(), memo->document()->characterCount() - 1);
    QTRY_COMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
    // Guards the comparison above, which would also hold as 0 against 0 if the text fitted.
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
}

void LogWindowTest::reasonAtTheEndOfALongLineIsInView()
{
    LogWindow log;
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QPlainTextEdit* memo = log.memo();
    // What the batch writes when the converter cannot start for a file deep in a folder tree.
    const QString source =
        QStringLiteral("/home/user/Videos/") + QString(80, u'v') + QStringLiteral("/Holiday at the sea 2019.flv");
    const QString reason = QStringLiteral("Permission denied");
    // Both arguments go into one arg() call, which replaces them in a single pass. A percent sign
    // and digit inside the path would not be taken for a placeholder.
    log.appendToLog(QStringLiteral("\nThe converter could not be started for %1: %2.\n").arg(source, reason), true);

    const int at = memo->toPlainText().indexOf(reason);
    // indexOf() gives -1 when the text is missing. 0 is ruled out too, since the welcome text
    // comes first.
    QVERIFY(at > 0);
    // A cursor of its own on the document, so that measuring does not move the memo's caret or
    // scroll the view.
    QTextCursor cursor(memo->document());
    cursor.setPosition(at + reason.size());
    // cursorRect() uses viewport coordinates, the same as the rectangle taken below, so the two
    // can be compared directly. This position is just behind the reason's last character.
    const QRect end = memo->cursorRect(cursor);
    cursor.setPosition(at);
    const QRect start = memo->cursorRect(cursor);
    const QRect visible = memo->viewport()->rect();
    QVERIFY2(visible.contains(start) && visible.contains(end),
             qPrintable(QStringLiteral("the reason lies at x %1 to %2 of a %3 wide log")
                            .arg(start.x())
                            .arg(end.x())
                            .arg(visible.width())));
    // The 80 letters without a gap must be wrapped too; one line kept whole would make the
    // horizontal range larger than 0.
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
}

// A failed conversion's reason comes last; the log, opened afterwards, shows it without scrolling.
void LogWindowTest::logOpenedAfterAFailureShowsItsLastLine()
{
    // The log as the program makes it: hidden from the start; a probe, then a conversion that fails;
    // then the log button.
    kesto::ui::MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    // The main window is the parent and deletes the log, so the test must not.
    auto* logWindow = new LogWindow(&window);
    LogWindow& log = *logWindow;
    window.setLogWindow(logWindow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString input = QStringLiteral("Input #0, flv:\n  Duration: 00:02:00.03, start: 0.000000, bitrate: 40 kb/s\n"
                                         "    Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 128 kb/s\n"
                                         "    Stream #0:1: Video: flv1\n");
    // Probe output, appended without moving the caret; the conversion's output after it moves the
    // caret.
    log.appendToLog(input + QStringLiteral("Output #0, wav:\n    Stream #0:0: Audio: pcm_s16le (pcm_s16le), 44100 Hz, "
                                           "mono, s16, 705 kb/s\nsize=       0kB time=00:00:00.00\r"),
                    false);
    log.appendToLog(input, true);
    log.appendToLog(QStringLiteral("Output #0, mp3:\n    Stream #0:0: Audio: mp3 (libmp3lame), 44100 Hz, stereo, "
                                   "fltp, 128 kb/s\n  audio re-encoded: the channels are not the ones asked for\n"),
                    true);
    // One report for each second, each ending its own line: second 1 gives 16kB and 00:00:01,
    // second 36 gives 576kB and 00:00:36. Together they push the failure line well below the first
    // screenful.
    for (int second = 1; second <= 36; ++second)
        log.appendToLog(QStringLiteral("size=     %1kB time=00:00:%2.00 bitrate= 128.0kbits/s speed=90x\r")
                            .arg(second * 16)
                            .arg(second, 2, 10, QLatin1Char('0')),
                        true);
    const QString reason = QStringLiteral("Error: Unable to convert the whole span: the source's data ends at 36.02 s");
    log.appendToLog(reason + QStringLiteral(", before the span's end at 120.03 s\n"), true);
    // First time the log is shown. All the scrolling was asked for while it was hidden and must
    // still hold once it has its real layout.
    QTest::mouseClick(window.controls().logBtn, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&log));

    QPlainTextEdit* memo = log.memo();
    QTextCursor cursor(memo->document());
    cursor.setPosition(memo->toPlainText().lastIndexOf(reason));
    // Only the start of the reason is measured, as the line is long enough to wrap.
    QVERIFY2(memo->viewport()->rect().contains(memo->cursorRect(cursor)),
                 qPrintable(QStringLiteral("the reason's line lies at y %1 of a %2 high log")
                                .arg(memo->cursorRect(cursor).y())
                                .arg(memo->viewport()->height())));
}

void LogWindowTest::logButtonShowsAndHides()
{
    kesto::ui::MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    auto* log = new LogWindow(&window);
    window.setLogWindow(log);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAbstractButton* logBtn = window.controls().logBtn;
    QTest::mouseClick(logBtn, Qt::LeftButton);
    QTRY_VERIFY(log->isVisible());
    QVERIFY(window.isVisible());  // not modal: the main window stays usable
    QVERIFY(window.isEnabled());

    QTest::mouseClick(logBtn, Qt::LeftButton);
    QTRY_VERIFY(!log->isVisible());
    // Appending must work on a hidden log; the text is checked when the log is shown for the third
    // click.
    log->appendToLog(QStringLiteral("\nadded while hidden"), false);

    QTest::mouseClick(logBtn, Qt::LeftButton);
    QTRY_VERIFY(log->isVisible());
    QCOMPARE(log->memo()->toPlainText(), kWelcome + "\nadded while hidden");
}

void LogWindowTest::closeControlHides()
{
    LogWindow log;
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    // The log lives on the stack, so its close control may only hide it. The memo is read again
    // afterwards.
    QTest::mouseClick(log.closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!log.isVisible());
    QCOMPARE(log.memo()->toPlainText(), kWelcome);
}

// Not a timed test: prints what a long, chatty batch costs.
void LogWindowTest::manyAppendsStayCheap()
{
    LogWindow log;
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    const QString tick = QStringLiteral("size=    1024kB time=00:01:05.48 bitrate= 128.0kbits/s speed=40.1x    \r");
    QElapsedTimer clock;
    clock.start();
    const int ticks = 20000;
    for (int i = 0; i < ticks; ++i) {
        log.appendToLog(tick, true);
        // Events are handled after every 100 appends, so the measured time includes repainting and
        // not just the inserts.
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const qint64 elapsed = clock.elapsed();
    qInfo("appendToLog: %d progress lines in %lld ms (%.1f us each)", ticks, elapsed, elapsed * 1000.0 / ticks);
    // The first tick continues the welcome line and each carriage return opens one new block, so
    // 20000 ticks give 20001 blocks, the last one empty. This also shows that no old lines were
    // dropped.
    QCOMPARE(log.memo()->document()->blockCount(), ticks + 1);
}

int main(int argc, char* argv[])
{
    // The temporary home is applied before the application is constructed, so whatever looks up
    // the home folder at startup finds this one. Being declared first, it is also destroyed last.
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    LogWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "log_window_gui_test.moc"
