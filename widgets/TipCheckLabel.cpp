#include "widgets/TipCheckLabel.h"

#include "widgets/TipLabel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QRect>

namespace {
// A wrapping label that asks for the room of its text on one line: the toolkit's own hint for a
// wrapping label is a narrow box, so a short text broke into two lines beside free space. Given
// less than that by its row, it still wraps.
class LineFirstLabel : public QLabel {
public:
    QSize sizeHint() const override
    {
        if (!wordWrap() || text().isEmpty())
            return QLabel::sizeHint();
        const QMargins m = contentsMargins();
        const int line = fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text()).width();
        const int w = line + m.left() + m.right() + 2 * margin() + 1;
        return QSize(w, heightForWidth(w));
    }
};
} // namespace

TipCheckLabel::TipCheckLabel(QWidget* parent, bool withTip, bool withCheckBox, bool alignRight) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (alignRight)
        row->addStretch();
    textLabel = new LineFirstLabel;
    textLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:16px;"));
    // A text longer than its row wraps instead of being cut off at the row's end.
    textLabel->setWordWrap(true);
    if (alignRight)
        textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(textLabel);
    if (withTip) {
        row->addSpacing(10);
        tipLabel = new TipLabel(nullptr);
        tipLabel->setFixedSize(18, 18);
        tipLabel->setPixmap(QPixmap(QStringLiteral(":/ARVELOConnect/info")));
        tipLabel->setScaledContents(true);
        row->addWidget(tipLabel);
    }
    if (withCheckBox) {
        row->addStretch();
        checkBox = new QCheckBox;
        row->addWidget(checkBox);
    } else if (!alignRight) {
        row->addStretch();
    }
}

void TipCheckLabel::SetText(const QString& text, const QString& tip)
{
    if (textLabel)
        textLabel->setText(text);
    if (tipLabel)
        tipLabel->SetTipText(tip);
}
