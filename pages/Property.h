#pragma once
// The base of every settings page: a QObject that builds its page widget and its secondary widget on
// request, binds its controls to the device's parameter hub and takes its share of stored profiles.
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class ParamEndpoint;
class ParamSynCenter;
class QBoxLayout;
class QScrollArea;
class QWidget;

class Property : public QObject {
    Q_OBJECT
public:
    Property(QObject* parent, ParamSynCenter* paramCenter);

    // Where the page widget and the secondary widget will live. A page that builds its widgets
    // there from the start is styled once: a finished tree moved under the program's style sheet
    // is unpolished and polished again, widget by widget.
    void SetUiParents(QWidget* page, QWidget* extra)
    {
        pageParent = page;
        extraParent = extra;
    }
    // Build once, then hand back the same widget.
    virtual QWidget* InitUI() = 0;
    virtual QWidget* InitExtraUI() = 0;
    virtual void BindUI2DataCenter() = 0;
    virtual void RetranslateUI() = 0;
    virtual void LoadProfile(const QJsonObject& profile, const QString& profileFile, bool isDefaultProfile,
                             bool duplicated);
    virtual void SaveProfile(QJsonObject& profile, const QString& profileFile);
    virtual void DeleteProfile(const QString& profileFile);
    // The view has built, bound and retranslated the page and given it its share of the profile
    // applied before: what the device reported while the page had no widgets is taken up now.
    virtual void OnPageBuilt() {}

    // The tab text, translated on every call so that tabs follow a language change.
    QString GetTitle() const;
    int PageKind() const { return pageKind; }
    ParamSynCenter* ParamCenter() const { return paramCenter; }

    // One UI endpoint on parameter id: the setter receives the hub's value, the getter answers the
    // control's. Nothing happens when the page has no hub or the hub lacks the id; false then.
    bool BindParam(int id, const std::function<void(const QVariant&)>& setter, const std::function<QVariant()>& getter);
    // The user changed the control of parameter id: the hub reads it through the getter.
    void ReportChange(int id);
    // Whether the hub holds parameter id.
    bool HasParam(int id) const;
    // BindParam for a control the user changes: a control whose id the hub lacks would change
    // nothing, so it is disabled for good (Enable leaves it so).
    bool BindControl(int id, QWidget* control, const std::function<void(const QVariant&)>& setter,
                     const std::function<QVariant()>& getter);
    void Enable(QWidget* control, bool on);
    void MarkUnbound(QWidget* control);
    bool IsUnbound(QWidget* control) const { return unboundControls.contains(control); }

protected:
    // Sets the title from a source text of this class's translation context.
    void SetTitleSource(const char* source);

    int pageKind = 0;
    QString title = QStringLiteral("NoName");
    QWidget* pageWidget = nullptr;
    QWidget* extraWidget = nullptr;
    QWidget* pageParent = nullptr; // null: the caller moves the widget into place
    QWidget* extraParent = nullptr;
    ParamSynCenter* paramCenter = nullptr;

private:
    const char* titleSource = nullptr;
    QSet<QWidget*> unboundControls;
};

Q_DECLARE_METATYPE(Property*)

namespace pageframe {
// The device picture panel: the device's picture, 400 x 400, centred.
QWidget* CreatePicturePanel(int deviceIndex);
// A scrolling page: the area (a child of parent) and its inner widget's vertical layout with the
// given margins.
QScrollArea* CreateScrollPage(QBoxLayout** layout, int left, int top, int right, int bottom, QWidget* parent = nullptr);
// A volume from the hub shown on a 0..100 control: the remainder of 101, keeping the sign.
inline int VolumeShown(int value) { return value % 101; }
// The level of a playback mute icon for a slider value: 1, 2 or 3.
inline int MuteIconLevel(int value) { return qMin(value / 33 + 1, 3); }
// The style of a playback mute check box at that level.
QString MuteCheckStyle(int level);
// The style of a microphone mute check box.
QString MicMuteCheckStyle();
// The check box style of the page switches.
QString SwitchCheckStyle();
// A system volume scalar as a page value: + 0.005, times 100, fraction dropped.
inline int PercentOf(float volume) { return static_cast<int>((static_cast<double>(volume) + 0.005) * 100.0); }
} // namespace pageframe
