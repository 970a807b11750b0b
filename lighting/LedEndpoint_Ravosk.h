#pragma once
#include "lighting/LedEndpoint.h"

#include <QColor>
#include <QList>

// The headset family's light and most of its docks' lights: short output reports on
// "hid_for_led" (id 0xED) and "hid_for_dockled" (id 0xEE); the device's state is read back.
class LedEndpoint_Ravosk : public LedEndpoint {
    Q_OBJECT
public:
    LedEndpoint_Ravosk(QObject* parent, int deviceIndex);

    bool ReadLedCfgFromDevice() override;
    bool ReadLedDockCfgFromDevice() override;
    bool WriteLedCfgToDevice(const LedConfig& cfg) override;
    bool WriteLedDockCfgToDevice(const LedConfig& cfg) override;
    bool HandleHidData(HidDevID id, const std::vector<uchar>& data) override;
    bool HandleDockHidData(HidDevID id, const std::vector<uchar>& data) override;
    void UpdateAllViews() override;
    void UpdateVisibleViews() override;
    void UpdateAllDockViews() override;
    void UpdateVisibleDockViews() override;
    // Breathe, Repeat Color and Racing Horse move; the dock's only with two pictures or more.
    bool Animates(const LedConfig& cfg) const override;
    bool DockAnimates(const LedConfig& cfg) const override;
    virtual void StepDockEffect();
    virtual void StepEffect();

    // Report bytes, `id` 0xED (main) or 0xEE (dock).
    static std::vector<uchar> ReadRequest(uchar id);
    static std::vector<uchar> SwitchReport(uchar id, bool on);
    static std::vector<uchar> ConfigReport(uchar id, const LedConfig& cfg);
    static int ModeCode(int mode);     // -1 for a mode the family does not have
    static int ModeFromCode(int code); // -1 for an unknown code
    // The configuration a configuration report describes, on top of `base`; false when the
    // report is not a configuration report.
    static bool ParseConfigReport(const std::vector<uchar>& data, uchar id, LedConfig& cfg);

protected:
    // The sweep colours on first use; returns the sweep offset, `n` the last colour's index.
    double PrepareDockSweep(int& n);
    QList<QColor> dockSweepColors;

private:
    bool Write(bool dock, const LedConfig& cfg);
    bool Read(bool dock);
    bool Handle(bool dock, HidDevID id, const std::vector<uchar>& data);
    void PaintTick(const QList<QPixmap*>& images, const QList<QPixmap*>& masks, const LedConfig& cfg,
                   const int* stepTable, bool all);
};

// The two docks whose dock light sweeps differently.
class LedEndpoint_RavoskDock : public LedEndpoint_Ravosk {
    Q_OBJECT
public:
    using LedEndpoint_Ravosk::LedEndpoint_Ravosk;
    void StepDockEffect() override;
};
