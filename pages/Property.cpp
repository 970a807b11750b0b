#include "pages/Property.h"

#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"

#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"
#include "widgets/ImageView.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QWidget>

namespace {
const int kPropertyPtrType = qRegisterMetaType<Property*>();
}

Property::Property(QObject* parent, ParamSynCenter* paramCenter) : QObject(parent), paramCenter(paramCenter)
{
    (void)kPropertyPtrType;
}

void Property::LoadProfile(const QJsonObject&, const QString&, bool, bool) {}
void Property::SaveProfile(QJsonObject&, const QString&) {}
void Property::DeleteProfile(const QString&) {}

void Property::SetTitleSource(const char* source)
{
    titleSource = source;
    title = GetTitle();
}

QString Property::GetTitle() const
{
    if (!titleSource)
        return title;
    return QCoreApplication::translate(metaObject()->className(), titleSource);
}

bool Property::HasParam(int id) const { return paramCenter && paramCenter->Param(id); }

bool Property::BindParam(int id, const std::function<void(const QVariant&)>& setter,
                         const std::function<QVariant()>& getter)
{
    if (!HasParam(id))
        return false;
    auto* endpoint = new ParamEndpoint(
        this, kEndpointUi, [setter](EndpointType, const QVariant& value) { setter(value); },
        [getter](EndpointType) { return getter ? getter() : QVariant(); });
    paramCenter->BindEndpoint(id, endpoint);
    return true;
}

bool Property::BindControl(int id, QWidget* control, const std::function<void(const QVariant&)>& setter,
                           const std::function<QVariant()>& getter)
{
    if (BindParam(id, setter, getter))
        return true;
    MarkUnbound(control);
    return false;
}

void Property::MarkUnbound(QWidget* control)
{
    unboundControls.insert(control);
    control->setEnabled(false);
}

void Property::Enable(QWidget* control, bool on)
{
    if (control)
        control->setEnabled(on && !unboundControls.contains(control));
}

void Property::ReportChange(int id)
{
    if (paramCenter)
        paramCenter->SetValue(id, QVariant());
}

namespace pageframe {

QWidget* CreatePicturePanel(int deviceIndex)
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    // The device's live lighting picture where it has an LED endpoint, else its thumbnail.
    QWidget* picture = nullptr;
    if (LedEndpoint* led = LedSynMgr::Instance()->GetLedEndpoint(deviceIndex))
        picture = led->CreatePageImageView(panel);
    if (!picture)
        picture = new ImageView(panel, DeviceMgr::Instance()->GetThumbnailPath(deviceIndex));
    picture->setFixedSize(400, 400);
    grid->addWidget(picture, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return panel;
}

QScrollArea* CreateScrollPage(QBoxLayout** layout, int left, int top, int right, int bottom, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget;
    auto* box = new QVBoxLayout(inner);
    box->setContentsMargins(left, top, right, bottom);
    box->setSpacing(0);
    area->setWidget(inner);
    *layout = box;
    return area;
}

QString MuteCheckStyle(int level)
{
    return QStringLiteral(
               "QCheckBox{border: none;}QCheckBox::indicator{background:none;border: none;width: 30px;height: 30px;}"
               "QCheckBox::indicator:unchecked{image:url(:/ARVELOConnect/cbx_mute%1);}"
               "QCheckBox::indicator:unchecked:hover{image:url(:/ARVELOConnect/cbx_mute_hover%1);}"
               "QCheckBox::indicator:unchecked:pressed{image:url(:/ARVELOConnect/cbx_mute_hover%1);}"
               "QCheckBox::indicator:unchecked:!enabled{image:url(:/ARVELOConnect/cbx_mute_disable%1);}"
               "QCheckBox::indicator:checked{image:url(:/ARVELOConnect/cbx_unmute);}"
               "QCheckBox::indicator:checked:hover{image:url(:/ARVELOConnect/cbx_unmute_hover);}"
               "QCheckBox::indicator:checked:pressed{image:url(:/ARVELOConnect/cbx_unmute_hover);}"
               "QCheckBox::indicator:checked:!enabled{image:url(:/ARVELOConnect/cbx_unmute_disable);}")
        .arg(level);
}

QString MicMuteCheckStyle()
{
    return QStringLiteral(
        "QCheckBox{border: none;}QCheckBox::indicator{background:none;border: none;width: 30px;height: 30px;}"
        "QCheckBox::indicator:unchecked{image:url(:/ARVELOConnect/cbx_mic_mute);}"
        "QCheckBox::indicator:unchecked:hover{image:url(:/ARVELOConnect/cbx_mic_mute_hover);}"
        "QCheckBox::indicator:unchecked:pressed{image:url(:/ARVELOConnect/cbx_mic_mute_hover);}"
        "QCheckBox::indicator:unchecked:!enabled{image:url(:/ARVELOConnect/cbx_mic_mute_disable);}"
        "QCheckBox::indicator:checked{image:url(:/ARVELOConnect/cbx_mic_unmute);}"
        "QCheckBox::indicator:checked:hover{image:url(:/ARVELOConnect/cbx_mic_unmute_hover);}"
        "QCheckBox::indicator:checked:pressed{image:url(:/ARVELOConnect/cbx_mic_unmute_hover);}"
        "QCheckBox::indicator:checked:!enabled{image:url(:/ARVELOConnect/cbx_mic_unmute_disable);}");
}

QString SwitchCheckStyle()
{
    return QStringLiteral("QCheckBox::indicator:unchecked {image: url(:/ARVELOConnect/check_off2);}"
                          "QCheckBox::indicator:unchecked:hover {image: url(:/ARVELOConnect/check_off_hover2);}"
                          "QCheckBox::indicator:unchecked:pressed {image: url(:/ARVELOConnect/check_off_hover2);}"
                          "QCheckBox::indicator:unchecked:!enabled {image: url(:/ARVELOConnect/check_off_disable2);}");
}

} // namespace pageframe
