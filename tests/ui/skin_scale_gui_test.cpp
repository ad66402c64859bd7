// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pictures on a screen at twice the scale: the pictures drawn at 2x are used, pixel for
// pixel, instead of the 1x ones blown up.
#include "app/application.h"
#include "app/picture_panel.h"
#include "app/skin.h"
#include "support/temporary_home.h"

#include <QDir>
#include <QImage>
#include <QTest>

using kesto::ui::PicturePanel;
namespace skin = kesto::ui::skin;

class SkinScaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPictureHasATwinOfTwiceItsSize();
    void theTwinIsWhatTheScreenShows();
};

void SkinScaleTest::everyPictureHasATwinOfTwiceItsSize()
{
    const QStringList files = QDir(QStringLiteral(":/skin")).entryList({QStringLiteral("*.png")});
    int pictures = 0;
    for (const QString& file : files) {
        if (file.endsWith(QStringLiteral("@2x.png")))
            continue;
        ++pictures;
        const QString name = file.chopped(4);
        const QImage single(QStringLiteral(":/skin/") + file);
        const QImage twin(QStringLiteral(":/skin/") + name + QStringLiteral("@2x.png"));
        QVERIFY2(!twin.isNull(), qPrintable(name + QStringLiteral(" has no @2x picture")));
        QCOMPARE(twin.size(), single.size() * 2);

        const QPixmap shown = skin::picture(name);
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(shown.deviceIndependentSize().toSize(), single.size());
    }
    QCOMPARE(files.size(), pictures * 2);
}

void SkinScaleTest::theTwinIsWhatTheScreenShows()
{
    // The player's panel is opaque, so what the screen shows is the picture alone.
    PicturePanel panel(skin::picture(QStringLiteral("playpanel")));
    const QImage twin(QStringLiteral(":/skin/playpanel@2x.png"));
    panel.resize(twin.size() / 2);
    QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1.0);
    QCOMPARE(shown.size(), twin.size());
    QVERIFY(shown == twin.convertToFormat(QImage::Format_RGB32));
}

int main(int argc, char* argv[])
{
    // Before the application exists: the scale of every screen.
    qputenv("QT_SCALE_FACTOR", "2");
    kesto::test::TemporaryHome home;
    home.apply();
    kesto::ui::Application application(argc, argv);
    SkinScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "skin_scale_gui_test.moc"
