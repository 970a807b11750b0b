#include "widgets/SvgIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <optional>

namespace {

class SvgIconEngine final : public QIconEngine {
public:
    SvgIconEngine(QString path, bool drawnForDisabled) : path(std::move(path)), drawnForDisabled(drawnForDisabled) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QSize actual = DefaultSize();
        if (!actual.isEmpty())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual.isEmpty() ? QSize() : actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        const QString cacheKey = QStringLiteral("arvelo_svgicon_%1_%2x%3_%4_%5_%6")
                                     .arg(path)
                                     .arg(actual.width())
                                     .arg(actual.height())
                                     .arg(int(mode))
                                     .arg(int(state))
                                     .arg(int(drawnForDisabled));
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap))
            return pixmap;
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        QImage image(actual, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        pixmap = QPixmap::fromImage(std::move(image));
        // The other modes get the style's look, as Qt gives them to the icons of its other engines.
        if (mode != QIcon::Normal && !(mode == QIcon::Disabled && drawnForDisabled)
            && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull())
                pixmap = generated;
        }
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QString key() const override { return QStringLiteral("ArveloSvgIcon"); }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    bool isNull() override { return DefaultSize().isEmpty(); }

private:
    SvgIconEngine(const SvgIconEngine&) = default;

    // Parsed once to learn the picture's size; the renderer is not kept, as a drawn size is kept
    // in the pixmap cache.
    QSize DefaultSize()
    {
        if (!defaultSize) {
            const QSvgRenderer renderer(path);
            defaultSize = renderer.isValid() ? renderer.defaultSize() : QSize();
        }
        return *defaultSize;
    }

    QString path;
    bool drawnForDisabled = false;
    std::optional<QSize> defaultSize;
};

} // namespace

QIcon SvgIcon(const QString& path, bool drawnForDisabled) { return QIcon(new SvgIconEngine(path, drawnForDisabled)); }
