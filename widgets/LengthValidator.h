#pragma once
#include <QValidator>

// Limits a text to a weighted length in which each CJK ideograph counts twice. Over-long input is
// cut rather than refused; the cut never splits a surrogate pair.
class LengthValidator : public QValidator {
    Q_OBJECT
public:
    LengthValidator(int maxLength, QObject* parent);

    static int GetWeightedLength(const QString& text);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    QString Fit(const QString& input, bool stopAtFirstMiss) const;

    int maxLength;
};
