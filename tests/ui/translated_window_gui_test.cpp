// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a German desktop (LANG=de_DE.UTF-8): the program's texts from its German
// catalogue, the core's as well, and Qt's own (the standard buttons) from Qt's.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/translations.h"
#include "joblist/job_list.h"
#include "preview/effect_dialog.h"
#include "preview/preview_controller.h"
#include "profiles/save_as_dialog.h"
#include "profiles/settings_dialog.h"
#include "support/event_wait.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using kesto::ui::MainWindow;

namespace {
kesto::test::TemporaryHome* g_home = nullptr;
}

// The tests share one clip and the translators, both set up once in initTestCase. Each test then
// builds its own window, so no list, selection or dialog is carried over from one to the next.
class TranslatedWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowTextsAreGerman();
    void questionsAreGermanWithQtsButtons();
    void settingsAndSaveAsDialogsAreGerman();
    void effectDialogIsGerman();

private:
    // Holds Konzert.flv for the whole run and is removed with the test object.
    QTemporaryDir m_media;
};

// Qt Test calls this slot before the first test and runs none of them if it fails. It needs a
// running application, since the translators are installed on its instance.
void TranslatedWindowTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(m_media.filePath(QStringLiteral("Konzert.flv")), 1.0));
    // Installed before any window is built: a text that a constructor takes through tr() is fixed
    // at that moment and would stay in the source language.
    kesto::app::installTranslations(*QCoreApplication::instance(), QStringLiteral(KESTO_PROGRAM_DIR));
}

void TranslatedWindowTest::windowTextsAreGerman()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    // The job list needs one probed job, or there would be no status to read further down.
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_media.filePath(QStringLiteral("Konzert.flv"))}));
    const auto& c = window->controls();

    // Keyed by object name. The texts are compared exactly, so the space before "Entfernen" and
    // the one before the colon in "Danach :" count. The umlauts are UTF-8 bytes, hence fromUtf8 in
    // the loop.
    const struct {
        const char* objectName;
        const char* text;
    } texts[] = {
        {"addLabel", "Laden"},          {"trimLabel", "Schnitt"},     {"aboutLabel", "Über"},
        {"helpLabel", "Hilfe"},         {"mUpBtn", "Nach oben"},        {"delBtn", " Entfernen"},    
        {"clearBtn", "Leeren"},         {"Label10", "Profil:"},         {"Label2", "Audioqualität:"},
        {"Label13", "Ziel:"},           {"browseBtn", "Wählen"},        {"OpenBtn", "Öffnen"},
        {"Label14", "Danach :"},
    };
    for (const auto& expected : texts) {
        auto* control = window->findChild<QWidget*>(QLatin1String(expected.objectName));
        QVERIFY2(control != nullptr, expected.objectName);
        // A label is tried first and anything else is taken for a push button, so a new row in the
        // table has to name one or the other.
        const QString shown = qobject_cast<QLabel*>(control) != nullptr ? qobject_cast<QLabel*>(control)->text()
                                                                          : qobject_cast<QPushButton*>(control)->text();
        QCOMPARE(shown, QString::fromUtf8(expected.text));
    }
    // Entries are read by position, so these checks pin the order of the choices as well as their
    // wording.
    QCOMPARE(c.AQualityBtn->itemText(0), QStringLiteral("Hoch"));
    QCOMPARE(c.AQualityBtn->itemText(2), QStringLiteral("Niedrig"));
    QCOMPARE(c.afterDoneBox->itemText(0), QStringLiteral("Nichts tun"));
    QCOMPARE(c.afterDoneBox->itemText(4), QStringLiteral("Bereitschaft"));
    // The program's names stay as they are: the profile and the product.
    QCOMPARE(c.profileBox->itemText(0), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    QCOMPARE(c.appLabel->text(), QStringLiteral("KESTO FLV to MP3 Converter"));

    // The job list: its headings and a job's status come from the core.
    const kesto::joblist::JobList& jobs = window->jobList();
    QStringList headings;
    // Asks the model the way a view does. Comparing the whole list afterwards also fixes the
    // number of columns at five and their order.
    for (int column = 0; column < jobs.columnCount(); ++column)
        headings << jobs.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headings, (QStringList{QStringLiteral("Quelle"), QStringLiteral("Dateigröße"), QStringLiteral("Dauer"),
                                    QStringLiteral("Ziel"), QStringLiteral("Status")}));
    QCOMPARE(jobs.count(), 1);
    QCOMPARE(jobs.job(0).status, QStringLiteral("bereit"));
    kesto::test::saveScreenshot(window.get(), QStringLiteral("main-window-de"));
}

// Typing the name of a folder that does not exist and pressing Return brings up a modal question.
// A timer reads and answers it, because the key press returns only after the answer.
void TranslatedWindowTest::questionsAreGermanWithQtsButtons()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kesto::test::kEventTimeoutMs));
    QLineEdit* box = window->controls().pathdir;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, QStringLiteral("Musik"));
    // The question is answered No once its text and its buttons are read.
    QStringList seen;
    QTimer answerer;
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [&seen] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may fire before the box is up, or while some other widget is modal. Such a
        // tick adds nothing and the next one looks again.
        if (question == nullptr || !question->isVisible())
            return;
        seen << question->text();
        for (QAbstractButton* button : question->buttons())
            seen << button->text();
        // Answering No ends the question without a new folder. It has to happen in the same tick
        // as the reading, or the next tick would add the texts a second time and the count of
        // three would fail.
        question->button(QMessageBox::No)->click();
    });
    answerer.start();
    QTest::keyClick(box, Qt::Key_Return);
    answerer.stop();
    // One question text and two button texts. The text was added first, which is why first() can
    // be compared with it.
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen.first(), QStringLiteral("Einen neuen Ordner anlegen? "));
    // The order of a message box's buttons depends on the platform's layout, so only their
    // presence is checked. The ampersand marks the shortcut letter and is part of the text.
    QVERIFY2(seen.contains(QStringLiteral("&Ja")) && seen.contains(QStringLiteral("&Nein")), qPrintable(seen.join(u'|')));
}

void TranslatedWindowTest::settingsAndSaveAsDialogsAreGerman()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    kesto::ui::saveAsDialogOf(window.get());
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_media.filePath(QStringLiteral("Konzert.flv"))}));
    window->jobList().select(0);
    // Gives an empty string for a control that is missing or is neither label nor button, so a
    // wrong name shows up as a failed comparison instead of a crash.
    const auto textOf = [](QWidget* dialog, const char* name) {
        QWidget* control = dialog->findChild<QWidget*>(QLatin1String(name));
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        auto* button = qobject_cast<QAbstractButton*>(control);
        return button != nullptr ? button->text() : QString();
    };
    QStringList settings;
    QStringList saveAs;
    // Registered before the click that opens the dialog. The handler for the second dialog is
    // registered inside this one, just before the button that opens it is clicked, so the two are
    // handled nested.
    kesto::test::onNextDialog<kesto::ui::SettingsDialog>([&](kesto::ui::SettingsDialog* dialog) {
        settings << dialog->windowTitle() << textOf(dialog, "Label1") << textOf(dialog, "Label2")
                 << textOf(dialog, "saveasBtn") << textOf(dialog, "defaultBtn") << textOf(dialog, "BitBtn3");
        kesto::test::saveScreenshot(dialog, QStringLiteral("settings-dialog-de"));
        kesto::test::onNextDialog<kesto::ui::SaveAsDialog>([&](kesto::ui::SaveAsDialog* box) {
            // The title goes in first and the labels follow in whatever order they are found; the
            // checks below use first() for the one and contains() for the other.
            saveAs << box->windowTitle();
            for (const QLabel* label : box->findChildren<QLabel*>())
                saveAs << label->text();
            kesto::test::saveScreenshot(box, QStringLiteral("save-as-dialog-de"));
            box->reject();
        });
        dialog->findChild<QPushButton*>(QStringLiteral("saveasBtn"))->click();
        dialog->reject();
    });
    QTest::mouseClick(window->controls().settingBtn, Qt::LeftButton);
    QCOMPARE(settings, (QStringList{QStringLiteral("Erweiterte Profileinstellungen"), QStringLiteral("Profil:"),
                                    QStringLiteral("Abtastrate:"), QStringLiteral("Speichern…"),
                                    QStringLiteral("Standard"), QStringLiteral("Abbrechen")}));
    QVERIFY(!saveAs.isEmpty());
    QCOMPARE(saveAs.first(), QStringLiteral("Speichern unter"));
    QVERIFY2(saveAs.contains(QStringLiteral("Bitte benennen Sie das neue Profil:")), qPrintable(saveAs.join(u'|')));
}

void TranslatedWindowTest::effectDialogIsGerman()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window);
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_media.filePath(QStringLiteral("Konzert.flv"))}));
    window->jobList().select(0);
    QStringList shown;
    kesto::test::onNextDialog<kesto::ui::EffectDialog>([&shown](kesto::ui::EffectDialog* dialog) {
        auto* loudness = dialog->findChild<QComboBox*>(QStringLiteral("LoudnessBox"));
        // The last entry is found through count(), so choices added in the middle leave this check
        // as it is.
        shown << dialog->windowTitle() << dialog->findChild<QLabel*>(QStringLiteral("LoudnessLabel"))->text()
              << loudness->itemText(0) << loudness->itemText(loudness->count() - 1);
        kesto::test::saveScreenshot(dialog, QStringLiteral("effect-dialog-de"));
        dialog->reject();
    });
    window->preview().effectBtnClick();
    QCOMPARE(shown, (QStringList{QStringLiteral("Effekt"), QStringLiteral("Lautheit"), QStringLiteral("Aus"),
                                 QStringLiteral("Eigener Wert")}));
}

int main(int argc, char* argv[])
{
    // A German desktop, whatever the language of the machine running the test.
    qputenv("LANG", "de_DE.UTF-8");
    // These variables take precedence over LANG when the language is chosen. With LC_ALL=C left
    // over from the machine, for example, the window would not be German.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    return kesto::test::runInTemporaryHome<TranslatedWindowTest>(argc, argv, g_home);
}

#include "translated_window_gui_test.moc"
