#include "pages/MousePageStyle.h"

#include "widgets/ComboBoxWheelEventFilter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QWidget>

namespace mousepages {

const char* const kBorderedButtonStyle
    = "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
      "stretch;color:#FFFFFF;}"
      "QPushButton:hover{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 "
      "stretch stretch;color:#FFFFFF;}"
      "QPushButton:pressed{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 "
      "stretch stretch;color:#FFFFFF;}"
      "QPushButton:checked{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_selected) 5 5 "
      "5 5 stretch stretch;color:#01FFFF;}"
      "QPushButton:disabled:checked {border-width: 5px 5px 5px "
      "5px;border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked) 5 5 5 5 stretch stretch;color:#FFFFFF;}"
      "QPushButton:disabled:!checked {border-width: 5px 5px 5px "
      "5px;border-image:url(:/ARVELOConnect/border_eq_btn_disable) 5 5 5 5 stretch stretch;color:#FFFFFF;}";

void SetupComboBox(QComboBox* box, QObject* page)
{
    box->installEventFilter(new ComboBoxWheelEventFilter(page));
    QWidget* popup = box->view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

} // namespace mousepages
