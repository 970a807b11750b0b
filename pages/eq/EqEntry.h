#pragma once
#include "device/EqConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

// One maker preset or user equaliser of an equaliser page, with its band sets (sub-presets).
struct EqEntry {
    QString name; // display name in the page's language
    QString nameEn;
    QString nameZh;
    QList<QList<float>> gainSets; // graphic page: gains in dB, one list per band set
    QList<EqConfig> configs;      // parametric pages
    QStringList subNames;         // names of the band sets
    int currentSub = 0;           // band set in use
    // Layout of a band set the entry must create for itself: the THX page's standard layout or
    // the Obelyx page's alternative one.
    bool standardBands = false;

    // The parametric band set in use; an index out of range falls back to the first band set,
    // and an entry with none gains one default band set. The reference is the stored band set.
    EqConfig& SelectedSubEq();
    // The same for the graphic page's gain lists: an entry with none gains ten zero gains.
    QList<float>& SelectedGains();
};
