#pragma once
// Pieces shared by the feedback and diagnostics forms: styles, the text-length rule, header-safe
// file names and the form tips.
#include "widgets/PickedFile.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

class QHttpMultiPart;
class QNetworkReply;
class QObject;
class QPlainTextEdit;
class QWidget;

namespace feedbackforms {

// Background card, title, close cross, text field and the frame-image buttons of both forms.
QString DialogBackgroundStyle();
QString TitleStyle();
QString CloseButtonStyle();
QString TextFieldStyle();
QString FrameButtonStyle();

// Keeps a plain text edit at maxChars UTF-16 units after a change: the overflow is removed just
// before the cursor, so a typed character at the limit is dropped and a paste keeps only its
// beginning. Call from the edit's textChanged.
void LimitPlainTextLength(QPlainTextEdit* edit, int maxChars);

// The file chooser of the forms' picture buttons. `images` names the pictures in the filter
// (translated by the form). The chosen file is read through the careful reader within maxBytes:
// `chosen` is empty when nothing was chosen; `read` holds the picture and, in its readPath, the
// file to show and send (a link of the user's own leads to it), taken only when it decodes as a
// picture. A chosen file that is there but not read or no picture is told in a box titled `caption`, except one larger
// than maxBytes when `callerTellsSize` (the caller says so in its own way); a file gone is not told.
struct ChosenImage {
    QString chosen;
    pickedfile::Read read;
};
ChosenImage ChooseImageFile(QWidget* parent, const QString& caption, const QString& images, qint64 maxBytes,
                            bool callerTellsSize = false);

// Form-data parts: a UTF-8 text, or a file streamed from disk (false when it does not open; the
// file object then belongs to the multipart body).
void AppendTextPart(QHttpMultiPart* multiPart, const char* name, const QString& value);
bool AppendFilePart(QHttpMultiPart* multiPart, const QString& path, const QString& disposition,
                    const QString& contentType);
// A part whose body is already in memory (a chosen picture, read through the careful reader).
void AppendBytesPart(QHttpMultiPart* multiPart, const QByteArray& body, const QString& disposition,
                     const QString& contentType);

// Stops a running reply without telling the receiver and releases it later; the pointer is cleared.
void DropReply(QNetworkReply*& reply, QObject* receiver);

// A file name for a Content-Disposition value: '"', CR and LF would end or split the header.
QString HeaderSafeFileName(const QString& name);

// One form tip at a global point (autoHideMs > 0 hides it after that long; centerOnPos shifts it
// left by half its width). The last one shown is kept so tests can see where it went.
struct FormTip {
    QPoint globalPos;
    QString text;
    int autoHideMs = 0;
    bool centerOnPos = false;
};
void ShowFormTip(const QPoint& globalPos, const QString& text, int autoHideMs, bool centerOnPos);
const FormTip& LastFormTip();
void ClearLastFormTip();

} // namespace feedbackforms
