#pragma once
#include <QObject>

#include <vector>

using HidDevID = int;

// The lighting side of one device model; the per-model endpoints recognise their reports.
class LedEndpoint : public QObject {
    Q_OBJECT
public:
    explicit LedEndpoint(QObject* parent = nullptr) : QObject(parent) {}

    // true when the report was this endpoint's and has been consumed.
    virtual bool HandleHidData(HidDevID id, const std::vector<uchar>& data)
    {
        (void)id;
        (void)data;
        return false;
    }
    virtual bool HandleDockHidData(HidDevID id, const std::vector<uchar>& data)
    {
        (void)id;
        (void)data;
        return false;
    }
};
