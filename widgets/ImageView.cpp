#include "widgets/ImageView.h"

#include "platform/ResourcePackage.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <iterator>
#include <utility>

namespace {

// Points `reader` at the picture: a compiled-in one by name, a file (a package's picture) only
// through the careful reader into `bytes`, so that a FIFO, device node or link planted there, or a
// file beyond any picture's size, never holds up the window and shows nothing.
bool OpenPicture(const QString& path, QByteArray& bytes, QBuffer& buffer, QImageReader& reader)
{
    if (path.startsWith(QLatin1Char(':'))) {
        reader.setFileName(path);
        return true;
    }
    const platform::FileRead read = platform::ReadRegularFile(path, platform::kMaxPictureBytes);
    if (!read.ok()) {
        if (read.result != platform::FileRead::Missing)
            qWarning("Picture %s not shown: %s", qUtf8Printable(path), qUtf8Printable(read.error));
        return false;
    }
    bytes = read.bytes;
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    return true;
}

// Decoded past Qt's pixmap cache, which would keep every full-size picture loaded by name.
QPixmap Decode(const QString& path)
{
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
    if (!OpenPicture(path, bytes, buffer, reader))
        return {};
    return QPixmap::fromImageReader(&reader);
}

// The opened picture decoded straight at the size it is drawn where the format can (a drawing, a
// JPEG), else decoded and scaled: the full-size picture is only ever a passing copy.
QPixmap ReadAt(QImageReader& reader, const QSize& target)
{
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

QPixmap DecodeAt(const QString& path, const QSize& target)
{
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
    if (!OpenPicture(path, bytes, buffer, reader))
        return {};
    return ReadAt(reader, target);
}

// The pictures on show, one copy per picture and size for all the views that show it (every
// device card draws the same background). Qt's pixmap cache would keep them for the run; here a
// picture goes as soon as no view holds it.
QHash<QString, QPixmap>& Shown()
{
    static auto* shown = new QHash<QString, QPixmap>;
    return *shown;
}

void DropUnshown()
{
    QHash<QString, QPixmap>& shown = Shown();
    for (auto it = shown.begin(); it != shown.end();)
        it = it->isDetached() ? shown.erase(it) : std::next(it);
}

QString Stamp(const QString& path)
{
    const QFileInfo info(path);
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('.') + QString::number(info.size());
}

} // namespace

ImageView::ImageView(QWidget* parent, const QString& imagePath) : QWidget(parent)
{
    SetImage(imagePath);
    setFixedSize(sourceSize.width() / 2, sourceSize.height() / 2);
    UpdateFitRect();
}

ImageView::~ImageView()
{
    paintPixmap = QPixmap();
    DropUnshown();
}

qint64 ImageView::ShownBytes()
{
    DropUnshown();
    qint64 bytes = 0;
    for (const QPixmap& pixmap : std::as_const(Shown()))
        bytes += qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
    return bytes;
}

void ImageView::SetImage(const QString& imagePath)
{
    // No name, no picture (a view whose picture comes later): a reader would try to open it.
    if (imagePath.isEmpty())
        return;
    // The size comes from the file's header; the pixels are decoded when first painted.
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
    if (!OpenPicture(imagePath, bytes, buffer, reader)) {
        UpdateFitRect();
        update();
        return;
    }
    QSize size = reader.canRead() ? reader.size() : QSize();
    QPixmap loaded;
    if (reader.canRead() && !size.isValid()) {
        loaded = QPixmap::fromImageReader(&reader);
        size = loaded.size();
    }
    // Keeping the old source is what leaves the previous picture on screen.
    if (size.isValid() && !size.isEmpty()) {
        sourcePath = imagePath;
        sourceStamp = Stamp(imagePath);
        sourceSize = size;
        sourcePixmap = loaded;
    }
    UpdateFitRect();
    update();
}

const QPixmap& ImageView::SourcePixmap() const
{
    if (sourcePixmap.isNull() && !sourcePath.isEmpty())
        sourcePixmap = Decode(sourcePath);
    return sourcePixmap;
}

void ImageView::UpdateFitRect()
{
    if (!sourceSize.isValid() || sourceSize.isEmpty())
        return;
    const int W = width();
    const int H = height();
    const int w = sourceSize.width();
    const int h = sourceSize.height();
    if (w * H < W * h) {
        const int fitWidth = H * w / h;
        fitRect = QRect((W - fitWidth) / 2, 0, fitWidth, H);
    } else {
        const int fitHeight = W * h / w;
        fitRect = QRect(0, (H - fitHeight) / 2, W, fitHeight);
    }
    // Scaled when needed: many pictures are made long before they are shown, or never are.
    paintPixmap = QPixmap();
    displayPixmap = QPixmap();
}

const QPixmap& ImageView::DisplayPixmap() const
{
    if (displayPixmap.isNull() && fitRect.width() > 0 && fitRect.height() > 0 && !SourcePixmap().isNull())
        displayPixmap = sourcePixmap.scaled(2 * fitRect.width(), 2 * fitRect.height(), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation);
    return displayPixmap;
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0 || sourcePath.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize target(qRound(fitRect.width() * ratio), qRound(fitRect.height() * ratio));
    if (target.isEmpty())
        return;
    if (paintPixmap.size() != target || !qFuzzyCompare(paintPixmap.devicePixelRatio(), ratio)) {
        // Every device card shows the same background at the same size: one scaled copy serves
        // them all, and only the first decodes the picture.
        const QString key = QStringLiteral("ImageView:%1:%2:%3x%4@%5")
                                .arg(sourcePath, sourceStamp, QString::number(target.width()),
                                     QString::number(target.height()), QString::number(ratio));
        const auto found = Shown().constFind(key);
        if (found != Shown().constEnd()) {
            paintPixmap = *found;
        } else {
            // A picture whose size only its decoding told is at hand already.
            paintPixmap = sourcePixmap.isNull() ? DecodeAt(sourcePath, target)
                          : sourcePixmap.size() == target
                              ? sourcePixmap
                              : sourcePixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (paintPixmap.isNull())
                return;
            paintPixmap.setDevicePixelRatio(ratio);
            Shown().insert(key, paintPixmap);
        }
        sourcePixmap = QPixmap();
        DropUnshown();
    }
    QPainter painter(this);
    painter.drawPixmap(fitRect.topLeft(), paintPixmap);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateFitRect();
    update();
}

QPixmap DecodePicture(const QString& path, qreal scale)
{
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
    if (!OpenPicture(path, bytes, buffer, reader))
        return {};
    const QSize drawn = (QSizeF(reader.size()) * scale).toSize();
    if (scale == 1.0 || drawn.isEmpty())
        return QPixmap::fromImageReader(&reader);
    return ReadAt(reader, drawn);
}
