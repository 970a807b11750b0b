#include "pages/profiles/ProfileNameRule.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void ApplyProfileNameRule(QLineEdit* edit)
{
    edit->setMaxLength(kProfileNameMaxLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^/:*?<>|]+$")), edit));
}
