#pragma once
// The one table of headset models and the rules that differ between them; adding a model is
// adding a row here.
#include <QString>

namespace headset {

enum class Family {
    None,         // not a headset model of ours
    Ravosk,       // the vendor parameter protocol (Connecter_Ravosk)
    ZenthoWexmor, // Connecter_Zentho_Wexmor
    RavoskWired,  // Connecter_RavoskWired (mice excepted)
};

enum Rule : unsigned {
    kGreetsLedInterface = 1u << 0,   // the LED interface is greeted before the first status query
    kSecondUpgradeReport = 1u << 1,  // entering upgrade mode takes a second report
    kTwoByteVersion = 1u << 2,       // firmware versions come in two bytes
    kDockExtendedParams = 1u << 3,   // the extended parameters carry the dock's byte
    kLongDockExtendedParams = 1u << 4, // ... and one more
    kEqWithoutPause = 1u << 5,       // takes both equaliser halves without a pause
};

struct ModelRow {
    const char* id;
    Family family;
    unsigned rules;
};

// The row of a model key; a row of family None without rules for an unknown key.
const ModelRow& Model(const QString& modelKey);
inline bool Has(const QString& modelKey, Rule rule) { return (Model(modelKey).rules & rule) != 0; }

} // namespace headset
