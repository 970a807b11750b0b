#include "widgets/ExportFile.h"

#include "common/Log.h"
#include "platform/SafeFile.h"
#include "widgets/ACMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace exportfile {
namespace {
QString Tr(const char* text) { return QCoreApplication::translate("ExportFile", text); }
} // namespace

bool MayReplace(const QString& title, const QString& target)
{
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return true;
    return ACMessageBox::ShowModal(
               title, Tr(QT_TRANSLATE_NOOP("ExportFile", "%1 already exists. Do you want to replace it?")).arg(target),
               Tr(QT_TRANSLATE_NOOP("ExportFile", "OK")), Tr(QT_TRANSLATE_NOOP("ExportFile", "Cancel")), 1, 1)
           == 2;
}

bool WriteAndTell(const QString& title, const QString& target, const QByteArray& bytes)
{
    // A file the user takes elsewhere: readable as any document they make.
    return WriteAndTell(title, target,
                        [&](QString* why) { return platform::WriteFileAtomically(target, bytes, 0644, why); });
}

bool WriteAndTell(const QString& title, const QString& target, const std::function<bool(QString* why)>& write)
{
    QString why;
    if (!write(&why)) {
        LOG(WARNING) << "Export: " << why;
        ACMessageBox::ShowModal(Tr(QT_TRANSLATE_NOOP("ExportFile", "Export Failed")),
                                Tr(QT_TRANSLATE_NOOP("ExportFile", "Unable to write file: %1")).arg(target)
                                    + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                                Tr(QT_TRANSLATE_NOOP("ExportFile", "OK")), QString(), 1, 1);
        return false;
    }
    ACMessageBox::ShowModal(title, Tr(QT_TRANSLATE_NOOP("ExportFile", "Exported to %1")).arg(target),
                            Tr(QT_TRANSLATE_NOOP("ExportFile", "OK")), QString(), 0, 1);
    return true;
}

} // namespace exportfile
