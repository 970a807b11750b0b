#include "shell/FeedbackForms.h"

#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolTip>

namespace feedbackforms {
namespace {
FormTip g_lastTip;
}

QString DialogBackgroundStyle()
{
    return QStringLiteral("QWidget{border-width: 1px 1px 1px 1px;border-image:url(:/ARVELOConnect/dialog_bg) 1 1 1 1 "
                          "stretch stretch;}");
}

QString TitleStyle() { return QStringLiteral("QLabel{font-size:18px;color:#FFFFFF;font-weight:bold;}"); }

QString CloseButtonStyle()
{
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/msgbox_close);}"
                          "QPushButton:hover{border-image:url(:/ARVELOConnect/msgbox_close_hover);}"
                          "QPushButton:pressed{border-image:url(:/ARVELOConnect/msgbox_close_hover);}");
}

QString TextFieldStyle()
{
    return QStringLiteral("QPlainTextEdit{border: none;border-radius: 0px;padding-left: 15px;background-color: #181818;"
                          "font:14px;color:#ffffff;selection-background-color: #A0A0A0;selection-color: #F2F2F2;}");
}

QString FrameButtonStyle()
{
    return QStringLiteral(
        "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
        "stretch;font:14px;color:#FFFFFF;padding:0px;}"
        "QPushButton:hover{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
        "QPushButton:pressed{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
        "QPushButton:checked{border-image:url(:/ARVELOConnect/border_eq_btn_selected) 5 5 5 5 stretch "
        "stretch;color:#01FFFF;}"
        "QPushButton:disabled:checked{border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked) 5 5 5 5 "
        "stretch stretch;}"
        "QPushButton:disabled:!checked{border-image:url(:/ARVELOConnect/border_eq_btn_disable) 5 5 5 5 stretch "
        "stretch;}");
}

void LimitPlainTextLength(QPlainTextEdit* edit, int maxChars)
{
    const QString text = edit->toPlainText();
    if (text.size() <= maxChars)
        return;
    const int excess = static_cast<int>(text.size()) - maxChars;
    const int cursorPos = edit->textCursor().position();
    // A cursor nearer the start than the overflow (a programmatic change) cuts from the start.
    const int from = qMax(0, cursorPos - excess);
    QString shortened = text;
    shortened.remove(from, excess);
    const QSignalBlocker block(edit);
    edit->setPlainText(shortened);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    edit->setTextCursor(cursor);
}

ChosenImage ChooseImageFile(QWidget* parent, const QString& caption, const QString& images, qint64 maxBytes,
                            bool callerTellsSize)
{
    ChosenImage image;
    // Both spellings of a JPEG name: the upload sends either as a picture.
    image.chosen = GetOpenFileNameHooked(parent, caption, QString(),
                                         images + QStringLiteral("(*.png *.jpg *.jpeg *bmp)"));
    if (image.chosen.isEmpty())
        return image;
    image.read = pickedfile::ReadPicked(image.chosen, maxBytes);
    pickedfile::RequirePicture(image.read);
    const platform::FileRead::Result result = image.read.result;
    if (!image.read.ok() && result != platform::FileRead::Missing
        && !(callerTellsSize && result == platform::FileRead::TooLarge))
        pickedfile::TellRefused(caption, image.chosen, image.read);
    return image;
}

void AppendTextPart(QHttpMultiPart* multiPart, const char* name, const QString& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
    part.setBody(value.toUtf8());
    multiPart->append(part);
}

bool AppendFilePart(QHttpMultiPart* multiPart, const QString& path, const QString& disposition,
                    const QString& contentType)
{
    auto* file = new QFile(path, multiPart);
    if (!file->exists() || !file->open(QIODevice::ReadOnly)) {
        delete file;
        return false;
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    part.setBodyDevice(file);
    multiPart->append(part);
    return true;
}

void AppendBytesPart(QHttpMultiPart* multiPart, const QByteArray& body, const QString& disposition,
                     const QString& contentType)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    part.setBody(body);
    multiPart->append(part);
}

void DropReply(QNetworkReply*& reply, QObject* receiver)
{
    if (!reply)
        return;
    QNetworkReply* running = std::exchange(reply, nullptr);
    running->disconnect(receiver);
    running->abort();
    running->deleteLater();
}

QString HeaderSafeFileName(const QString& name)
{
    QString safe = name;
    safe.remove(QLatin1Char('"'));
    safe.remove(QLatin1Char('\r'));
    safe.remove(QLatin1Char('\n'));
    return safe;
}

void ShowFormTip(const QPoint& globalPos, const QString& text, int autoHideMs, bool centerOnPos)
{
    g_lastTip = FormTip{globalPos, text, autoHideMs, centerOnPos};
    QPoint at = globalPos;
    if (centerOnPos)
        at.rx() -= QFontMetrics(QToolTip::font()).horizontalAdvance(text) / 2;
    QToolTip::showText(at, text, nullptr, QRect(), autoHideMs > 0 ? autoHideMs : -1);
}

const FormTip& LastFormTip() { return g_lastTip; }

void ClearLastFormTip() { g_lastTip = FormTip{}; }

} // namespace feedbackforms
