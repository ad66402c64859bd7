// SPDX-License-Identifier: GPL-3.0-or-later
// The about box and the help file, from the main window's About and Help buttons.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "auxiliary/about_dialog.h"
#include "auxiliary/about_links.h"
#include "auxiliary/help.h"
#include "auxiliary/link_label.h"
#include "support/next_dialog.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"

#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <dirent.h>
#include <unistd.h>

#include <memory>

using kesto::test::onNextDialog;
using kesto::ui::AboutDialog;
using kesto::ui::LinkLabel;
using kesto::ui::MainWindow;

// Stands in for the desktop's browser: records the web pages the program asks to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

namespace {

// A bound on waiting for the stand-in's run, far above what a loaded machine needs.
constexpr int kWaitMs = 60000;

// Stands in for xdg-open, found first on PATH: records each file it is asked to open, one a line,
// and exits with the status the test chooses (3: no viewer on the machine).
class FakeOpener {
public:
    FakeOpener()
    {
        const QString script = m_folder.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$KESTO_TEST_OPENED\"\nexit \"${KESTO_TEST_OPEN_STATUS:-0}\"\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + qgetenv("PATH"));
        qputenv("KESTO_TEST_OPENED", QFile::encodeName(m_folder.filePath(QStringLiteral("opened"))));
        setStatus(0);
    }
    void setStatus(int status) { qputenv("KESTO_TEST_OPEN_STATUS", QByteArray::number(status)); }
    QStringList opened() const
    {
        QFile file(m_folder.filePath(QStringLiteral("opened")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void clear() { QFile::remove(m_folder.filePath(QStringLiteral("opened"))); }
    // True once no child of this process runs any more: a stand-in has written its line by then.
    // The program forks xdg-open before it returns to its event loop, so a start that was to come
    // is under way (the fork may not have become xdg-open yet, hence any child).
    static bool allEnded()
    {
        return QTest::qWaitFor([] { return liveChildren() == 0; }, kWaitMs);
    }

private:
    static int liveChildren()
    {
        int live = 0;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == ::getpid())
                ++live;
        }
        return live;
    }

public:

private:
    QTemporaryDir m_folder;
};

// The first entry named *.html in the order the folder itself lists them.
QString firstHtmlByReaddir(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        return {};
    QString found;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) {
            found = name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

class AboutHelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { m_window.reset(); }
    void cleanupTestCase();

    void aboutBoxShowsProductAndLinks();
    void aboutBoxIsKeptAndBlocksTheWindow();
    void linksTurnRedUnderTheMouseAndOpen();
    void helpButtonOpensTheShippedGuide();
    void helpLookup();
    void screenshot();

private:
    std::unique_ptr<MainWindow> m_window;
    UrlRecorder m_urls;
    FakeOpener m_opener;
};

void AboutHelpTest::initTestCase()
{
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "open");
}

void AboutHelpTest::cleanupTestCase()
{
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void AboutHelpTest::init()
{
    m_urls.opened.clear();
    m_opener.clear();
    m_opener.setStatus(0);
    m_window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    m_window->runCreationSteps();
    m_window->move(60, 40);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void AboutHelpTest::aboutBoxShowsProductAndLinks()
{
    bool shown = false;
    onNextDialog<AboutDialog>([&](AboutDialog* box) {
        shown = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("About - KESTO  FLV to MP3 Converter"));
        QCOMPARE(box->size(), QSize(444, 345));
        QVERIFY(box->windowFlags().testFlag(Qt::FramelessWindowHint));
        const auto* picture = box->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(411, 91));
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
                 QStringLiteral("KESTO FLV to MP3 Converter Version " KESTO_VERSION " "));
        QVERIFY(box->findChild<QLabel*>(QStringLiteral("versionLabel"))->wordWrap());
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("supportLabel"))->text(), QStringLiteral("Support:"));
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("homepageLabel"))->text(), QStringLiteral("Homepage:"));
        QCOMPARE(box->supportLink()->text(), QString::fromLatin1(kesto::ui::kSupportAddress));
        QCOMPARE(box->homepageLink()->text(), QString::fromLatin1(kesto::ui::kHomePageAddress));
        QCOMPARE(box->supportLink()->colour(), LinkLabel::kColour);
        QVERIFY(box->supportLink()->styleSheet().contains(QStringLiteral("underline")));
        const QRect main = m_window->frameGeometry();
        QCOMPARE(box->frameGeometry().topLeft(),
                 QPoint(main.left() + (main.width() - box->frameGeometry().width()) / 2, main.top() + 94));
        // The title strip's close button is the way out.
        box->closeButton()->click();
        QVERIFY(!box->isVisible());
    });
    m_window->controls().aboutBtn->click();
    QVERIFY(shown);
}

void AboutHelpTest::aboutBoxIsKeptAndBlocksTheWindow()
{
    AboutDialog* first = nullptr;
    onNextDialog<AboutDialog>([&](AboutDialog* box) {
        first = box;
        QVERIFY(box->isModal());
        QCOMPARE(QApplication::activeModalWidget(), box);
        // A click on the main window's Help button, as the window system delivers it, does nothing
        // while the box is open: Help would start xdg-open on the guide.
        const QWidget* help = m_window->controls().helpBtn;
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          help->mapTo(m_window.get(), help->rect().center()));
        QVERIFY(FakeOpener::allEnded());
        QVERIFY(m_opener.opened().isEmpty());
    });
    m_window->controls().aboutBtn->click();
    AboutDialog* second = nullptr;
    onNextDialog<AboutDialog>([&](AboutDialog* box) { second = box; });
    m_window->controls().aboutBtn->click();
    QVERIFY(first != nullptr);
    QCOMPARE(second, first);
    QCOMPARE(m_window->findChildren<AboutDialog*>().size(), 1);
}

void AboutHelpTest::linksTurnRedUnderTheMouseAndOpen()
{
    onNextDialog<AboutDialog>([&](AboutDialog* box) {
        for (LinkLabel* link : {box->supportLink(), box->homepageLink()}) {
            const QPointF inside(5, 5);
            QEnterEvent enter(inside, inside, link->mapToGlobal(inside));
            QApplication::sendEvent(link, &enter);
            QCOMPARE(link->colour(), LinkLabel::kHotColour);
            QVERIFY(link->styleSheet().contains(LinkLabel::kHotColour.name()));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
            QCOMPARE(link->colour(), LinkLabel::kColour);
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
        }
    });
    m_window->controls().aboutBtn->click();
    QCOMPARE(m_urls.opened, (QList<QUrl>{QUrl(QString::fromLatin1(kesto::ui::kSupportAddress)),
                                         QUrl(QString::fromLatin1(kesto::ui::kHomePageAddress))}));
}

void AboutHelpTest::helpButtonOpensTheShippedGuide()
{
    const QString guide = QStringLiteral(KESTO_PROGRAM_DIR "/kesto-converter-help.html");
    QVERIFY(QFile::exists(guide));
    QCOMPARE(kesto::ui::findHelpFile(QStringLiteral(KESTO_PROGRAM_DIR)), guide);
    QFile file(guide);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<title>KESTO FLV to MP3 Converter"));

    m_window->controls().helpBtn->click();
    QVERIFY(FakeOpener::allEnded());
    QCOMPARE(m_opener.opened(), QStringList{guide});
}

void AboutHelpTest::helpLookup()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    // No help file: the message with an empty title, owned by the main window.
    bool told = false;
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        told = true;
        QCOMPARE(box->text(), QStringLiteral(" Help file is constructing !"));
        QCOMPARE(box->windowTitle(), QString());
        QCOMPARE(box->parentWidget(), m_window.get());
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        box->accept();
    });
    kesto::ui::showHelp(m_window.get(), folder.path());
    QVERIFY(told);
    QVERIFY(FakeOpener::allEnded());
    QVERIFY(m_opener.opened().isEmpty());

    // Several: the first the folder lists, whatever their names sort as.
    for (const char* name : {"notes.txt", "zeta.html", "alpha.html", "mid.HTML"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString expected = firstHtmlByReaddir(folder.path());
    QVERIFY(!expected.isEmpty());
    kesto::ui::showHelp(m_window.get(), folder.path());
    QVERIFY(FakeOpener::allEnded());
    QCOMPARE(m_opener.opened(), QStringList{folder.filePath(expected)});

    // Nothing on the machine opens HTML: a message says so and how to open the file, not silence.
    m_opener.clear();
    m_opener.setStatus(3);
    QString refusalText;
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        refusalText = box->text();
        box->accept();
    });
    kesto::ui::showHelp(m_window.get(), folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(!refusalText.isEmpty(), kWaitMs);
    QCOMPARE(refusalText,
             QStringLiteral("The help file could not be opened: no program for web pages (HTML files) is set up "
                            "on this desktop.\r\n\r\nOpen it in a web browser, for example with File > Open "
                            "File:\r\n")
                 + folder.filePath(expected));
    QCOMPARE(m_opener.opened(), QStringList{folder.filePath(expected)});
}

void AboutHelpTest::screenshot()
{
    if (qEnvironmentVariableIsEmpty("KESTO_SCREENSHOT_DIR"))
        QSKIP("KESTO_SCREENSHOT_DIR names no folder for screenshots");
    bool saved = false;
    onNextDialog<AboutDialog>([&](AboutDialog* box) {
        QTest::qWait(200);
        saved = kesto::test::saveScreenshot(box, QStringLiteral("about-box"));
    });
    m_window->controls().aboutBtn->click();
    QVERIFY(saved);
}

int main(int argc, char* argv[])
{
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    AboutHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "finishing_about_help_gui_test.moc"
