#pragma once
// The "Settings" page of the headsets, speakers and docks of the parameter protocol: firmware
// versions and address, and the settings the device keeps itself (shutdown plan, notice volume,
// connection mode, scene and tuning modes, call noise reduction, clearing and factory reset).
// Bound to the connecter's own hub, whose ids are the headset parameter types.
#include "pages/Property.h"

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class TipButton;
class TipComboBox;
class ToolTipLabel;

class PropertyDeviceInfo : public Property {
    Q_OBJECT
public:
    PropertyDeviceInfo(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    static QString CallNoiseReduceModeName(int mode);
    // "v1.2.3" from a version packed major << 16 | minor << 8 | patch; "Unknown" for 0.
    static QString VersionText(int packed);
    // "1A:2B:3C:4D:5E:6F" from the low six bytes.
    static QString MacText(qulonglong mac);
    // Minutes of a shutdown-box index; -1 outside the list.
    static int ShutdownMinutes(int index);
    // The shutdown-box index of a number of minutes; -1 outside the list.
    static int ShutdownIndex(int minutes);
    // The settings key of the plan the device last accepted.
    static QString ShutdownSettingKey(const QString& deviceId);
    static QString NoticeSettingKey(const QString& deviceId);

    void ResetToDeviceDefaults();

    ToolTipLabel* firmwareTitle = nullptr;
    ToolTipLabel* dongleTitle = nullptr;
    ToolTipLabel* addressTitle = nullptr;
    ToolTipLabel* shutdownTitle = nullptr;
    ToolTipLabel* noticeTitle = nullptr;
    ToolTipLabel* connectionTitle = nullptr;
    ToolTipLabel* noiseTitle = nullptr;
    ToolTipLabel* firmwareValue = nullptr;
    ToolTipLabel* dongleValue = nullptr;
    ToolTipLabel* addressValue = nullptr;
    QComboBox* shutdownBox = nullptr;
    QComboBox* noticeBox = nullptr;
    TipComboBox* noiseBox = nullptr;
    TipComboBox* connectionBox = nullptr;
    TipButton* gameButton = nullptr;
    TipButton* musicButton = nullptr;
    TipButton* strelvoButton = nullptr;
    TipButton* tuningButton = nullptr;
    TipButton* deltaForceButton = nullptr;
    TipButton* valorantButton = nullptr;
    TipButton* movieButton = nullptr;
    TipButton* clearButton = nullptr;
    TipButton* resetButton = nullptr;

public slots:
    void onSwitchCallNoiseReduceModeFinish(bool success);
    void onCallNoiseReduceModeChanged();

private:
    QString DeviceId() const;
    bool SyncNotice() const;
    TipButton* MakeButton(QWidget* parent);
    TipButton* MakeSceneButton(QWidget* parent, int mode);
    // Checks the button of the device's scene mode; none for a mode without a button or -1.
    void ShowActiveScene(int mode);
    void OnSceneClicked(int mode, const char* confirmation);
    void OnNoticeChanged(int index);
    void OnClearClicked();
    void OnResetClicked();
    void OnConnectionActivated(int index);
    void RestoreConnectionText();
    // The confirmation box; 2 for OK. It runs an event loop: the page may be gone afterwards.
    int Ask(const QString& question);
    void Send(int id, int value);
    void ShowTip(QWidget* at, const QString& text);
    void OnResetAnswer(int answer);
    void OnShutdownAnswer(int answer);
    void OnSceneAnswer(int answer);
    void OnNoticeAnswer(int answer);
    void OnConnectAnswer(int answer);

    int deviceIndex;
    // The last clear (0) or reset (1) sent and not answered yet, -1 for none: only an answer to
    // a request shows a tooltip.
    int pendingReset = -1;
    int pendingShutdown = -1; // minutes of the plan sent and not yet answered
    // Each scene button with the scene mode it sends.
    QList<QPair<TipButton*, int>> sceneButtons;
};
