#include "app/UpdateCheckSchedule.h"

#include "shell/Updater.h"

#include <QTimer>

namespace {
int g_firstCheckMs = 6000;
int g_repeatCheckMs = 259200000;
} // namespace

void UpdateCheckSchedule::SetCheckIntervalsMs(int firstMs, int repeatMs)
{
    g_firstCheckMs = firstMs;
    g_repeatCheckMs = repeatMs;
}

UpdateCheckSchedule::UpdateCheckSchedule(QObject* parent) : QObject(parent)
{
    connect(Updater::Instance(), &Updater::newVersionCheckFinished, this,
            [this](bool hasNewVersion, bool) { newVersionFound = newVersionFound || hasNewVersion; });
    QTimer::singleShot(g_firstCheckMs, this, [] { Updater::Instance()->CheckNewVersion(false); });
    repeatTimer = new QTimer(this);
    repeatTimer->setInterval(g_repeatCheckMs);
    connect(repeatTimer, &QTimer::timeout, this, [] { Updater::Instance()->CheckNewVersion(false); });
    repeatTimer->start();
}
