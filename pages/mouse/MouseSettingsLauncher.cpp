#include "pages/mouse/MouseSettingsLauncher.h"

#include "common/Log.h"

#include <QStandardPaths>

namespace mousepages {

platform::ProcessRequest MouseSettingsRequest()
{
    platform::ProcessRequest r;
    r.program = QStringLiteral("control");
    r.arguments = {QStringLiteral("main.cpl"), QStringLiteral(",0")};
    r.detached = true;
    return r;
}

std::optional<platform::ProcessRequest> MapToDesktop(const platform::ProcessRequest& request)
{
    if (request.program != QLatin1String("control") || request.arguments.value(0) != QLatin1String("main.cpl"))
        return request;
    // Each desktop's mouse settings, most common first.
    struct Candidate {
        const char* program;
        QStringList arguments;
    };
    const Candidate candidates[] = {
        {"gnome-control-center", {QStringLiteral("mouse")}},
        {"systemsettings", {QStringLiteral("kcm_mouse")}},
        {"kcmshell5", {QStringLiteral("mouse")}},
        {"xfce4-mouse-settings", {}},
        {"mate-mouse-properties", {}},
        {"cinnamon-settings", {QStringLiteral("mouse")}},
        {"lxinput", {}},
    };
    for (const Candidate& c : candidates) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(c.program));
        if (path.isEmpty())
            continue;
        platform::ProcessRequest mapped = request;
        mapped.program = path;
        mapped.arguments = c.arguments;
        return mapped;
    }
    return std::nullopt;
}

bool StartMouseSettings()
{
    const platform::ProcessRequest request = MouseSettingsRequest();
    const std::optional<platform::ProcessRequest> mapped = MapToDesktop(request);
    if (!mapped) {
        LOG(WARNING) << "No desktop mouse settings program is installed; \"" << request.program << " "
                     << request.arguments.join(QLatin1Char(' ')) << "\" not started";
        return false;
    }
    LOG(INFO) << "Mouse settings: " << mapped->program;
    const platform::ProcessResult result = platform::ProcessRunner::Instance().Run(*mapped);
    if (!result.Started()) {
        LOG(WARNING) << "Mouse settings: " << mapped->program << " did not start: " << result.errorString;
        return false;
    }
    return true;
}

} // namespace mousepages
