#include "widgets/FramedButtonStyle.h"

QString FramedButtonStyle()
{
    return QStringLiteral(
        "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
        "stretch;font-size:14px;color:#FFFFFF;}"
        "QPushButton:hover{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 "
        "5 stretch stretch;font-size:14px;color:#FFFFFF;}"
        "QPushButton:pressed{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 "
        "5 5 stretch stretch;font-size:14px;color:#FFFFFF;}"
        "QPushButton:checked{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_selected) "
        "5 5 5 5 stretch stretch;font-size:14px;color:#01FFFF;}"
        "QPushButton:disabled:checked {border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/"
        "border_eq_btn_disable_checked) 5 5 5 5 stretch stretch;font-size:14px;color:#FFFFFF;}"
        "QPushButton:disabled:!checked {border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/"
        "border_eq_btn_disable) 5 5 5 5 stretch stretch;font-size:14px;color:#FFFFFF;}");
}
