#pragma once
#include <QObject>

class QTimer;

// The automatic version checks: the first a while after start, then repeated. It lives with the
// main window, so the checks run whether or not the settings page was ever opened; the page asks
// it what an earlier check found.
class UpdateCheckSchedule : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheckSchedule(QObject* parent = nullptr);

    // Intervals of the automatic checks (6 s, then 72 h as shipped); tests shorten them first.
    static void SetCheckIntervalsMs(int firstMs, int repeatMs);

    // Whether a check so far, automatic or manual, found a newer version.
    bool NewVersionFound() const { return newVersionFound; }

    // Inspection.
    QTimer* RepeatTimer() const { return repeatTimer; }

private:
    QTimer* repeatTimer = nullptr;
    bool newVersionFound = false;
};
