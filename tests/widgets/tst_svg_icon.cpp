#include "widgets/SvgIcon.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {
const QString kLogo = QStringLiteral(":/ARVELOConnect/logo");

// Whether the shared MIME database has been read: Qt maps its mime.cache when it is.
bool MimeCacheMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/mime/mime.cache");
}

QImage Painted(const QIcon& icon, QSize canvas, QIcon::Mode mode)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), canvas), Qt::AlignCenter, mode);
    painter.end();
    return image;
}
} // namespace

class TestSvgIcon : public QObject {
    Q_OBJECT
private slots:
    // First: once anything in the process has read the MIME database, it stays mapped.
    void trayIconSkipsMimeDatabase()
    {
        if (MimeCacheMapped())
            QSKIP("the MIME database was read before the check");
        // What the tray asks of its icon.
        const QIcon tray = SvgIcon(kLogo);
        QVERIFY(!tray.isNull());
        for (int side : {16, 22, 24, 32, 64})
            QVERIFY(!tray.pixmap(side, side).isNull());
        tray.availableSizes();
        tray.actualSize(QSize(22, 22));
        Painted(tray, QSize(22, 22), QIcon::Normal);
        const bool mappedBySvgIcon = MimeCacheMapped();
        // Qt's own engine for the same name reads it: the check can see the database here.
        const QIcon byName(kLogo);
        if (!MimeCacheMapped())
            QSKIP("the MIME database is not read from a mime.cache here");
        QVERIFY(!byName.isNull());
        QVERIFY(!mappedBySvgIcon);
    }

    void drawsAsQtEngine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        // Square, upscaled, drawn at twice its vector size, wide, tall and flat pictures.
        const char* const pictures[] = {"logo",       "add_cfg",    "add_cfg_ok", "config_label",
                                        "check_off2", "cfg_delete", "combo_arrow"};
        const QSize sizes[] = {{16, 16}, {22, 22}, {24, 24}, {35, 35}, {64, 64}, {48, 20}};
        const std::pair<QIcon::Mode, const char*> modes[] = {{QIcon::Normal, "normal"},
                                                             {QIcon::Disabled, "disabled"},
                                                             {QIcon::Active, "active"},
                                                             {QIcon::Selected, "selected"}};
        for (const char* picture : pictures)
            for (QSize size : sizes)
                for (const auto& [mode, modeName] : modes)
                    QTest::addRow("%s %dx%d %s", picture, size.width(), size.height(), modeName)
                        << QStringLiteral(":/ARVELOConnect/") + QLatin1String(picture) << size << int(mode);
    }
    void drawsAsQtEngine()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(int, mode);
        const auto m = QIcon::Mode(mode);
        const QIcon ours = SvgIcon(path);
        const QIcon qts(path);
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.actualSize(size, m), qts.actualSize(size, m));
        QVERIFY(ours.actualSize(size, m).width() <= size.width());
        QVERIFY(ours.actualSize(size, m).height() <= size.height());
        const QImage drawn = ours.pixmap(size, m).toImage();
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn, qts.pixmap(size, m).toImage());
        // From the cache the second time, still the same picture.
        QCOMPARE(ours.pixmap(size, m).toImage(), drawn);
        // Painted into a larger rectangle, centred.
        const QSize canvas = size + QSize(6, 3);
        QCOMPARE(Painted(ours, canvas, m), Painted(qts, canvas, m));
        QCOMPARE(ours.availableSizes(m), qts.availableSizes(m));
    }

    // A copy that is changed gets its own engine; it draws the same picture.
    void detachedCopyDrawsTheSame()
    {
        const QIcon icon = SvgIcon(kLogo);
        QIcon copy = icon;
        QPixmap extra(8, 8);
        extra.fill(Qt::red);
        copy.addPixmap(extra);
        QVERIFY(copy.cacheKey() != icon.cacheKey());
        QCOMPARE(copy.pixmap(24, 24).toImage(), QIcon(kLogo).pixmap(24, 24).toImage());
    }

    void unreadableFileIsNull_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral(":/ARVELOConnect/no_such_picture");
        QTest::newRow("not a picture") << QStringLiteral(":/ARVELOConnect/styles");
        QTest::newRow("empty path") << QString();
    }
    void unreadableFileIsNull()
    {
        QFETCH(QString, path);
        const QIcon icon = SvgIcon(path);
        QVERIFY(icon.isNull());
        QVERIFY(icon.pixmap(24, 24).isNull());
        QVERIFY(!icon.actualSize(QSize(24, 24)).isValid());
        QVERIFY(icon.pixmap(24, 24, QIcon::Disabled).isNull());
        QImage blank(24, 24, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QCOMPARE(Painted(icon, QSize(24, 24), QIcon::Normal), blank);
    }
};

QTEST_MAIN(TestSvgIcon)
#include "tst_svg_icon.moc"
