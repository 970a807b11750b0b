// A comment may say "alpha".
/* So may "beta" here. */
bool IsAlpha(const QString& id) { return id == QLatin1String("alpha"); }
const char* const kRaw = R"x(beta)x";
const int kCount = 1'000;
const char* const kLonger = "alphabet";
const char kQuote = '"';
bool HasAlpha(DeviceMgr* m) { return m->GetCapability(0, QStringLiteral("alpha")); }
const char* const kWide = u8"beta";
