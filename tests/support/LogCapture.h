#pragma once
// Collects every line the "default" logger writes while installed, from any thread, for tests
// that check log lines.
#include "common/Log.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

class LogCapture : public el::LogDispatchCallback {
public:
    static void Install();
    static void Clear();
    // Every line, in order.
    static QStringList Lines();
    // The lines of one level, in order.
    static QStringList Lines(el::Level level);
    static QStringList Errors() { return Lines(el::Level::Error); }
    static bool Contains(const QString& text);
    // How many lines contain `text`.
    static int Count(const QString& text);

protected:
    void handle(const el::LogDispatchData* data) override;
};
