#include "app/simulate/PlugControl.h"

#include "platform/PrivateFolder.h"
#include "platform/ResourcePackage.h"

namespace simplug {

QString ControlPath()
{
    const QString folder = platform::UserRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/ARVELO-simulated-devices");
}

std::optional<Command> ParseLine(const QByteArray& line, QString* why)
{
    QByteArray text = line;
    if (text.endsWith('\r'))
        text.chop(1);
    const qsizetype space = text.indexOf(' ');
    const QByteArray verb = text.left(space < 0 ? text.size() : space);
    Command command;
    if (verb == "plug") {
        command.plug = true;
    } else if (verb != "unplug") {
        *why = QStringLiteral("not \"plug <model>\" or \"unplug <model>\"");
        return std::nullopt;
    }
    // Latin-1 keeps every byte one character, so anything outside the key's ASCII set is refused.
    command.model = space < 0 ? QString() : QString::fromLatin1(text.mid(space + 1));
    if (!platform::IsValidModelKey(command.model)) {
        *why = QStringLiteral("not a model key after \"%1\"").arg(QString::fromLatin1(verb));
        return std::nullopt;
    }
    return command;
}

} // namespace simplug
