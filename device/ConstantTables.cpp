#include "device/ConstantTables.h"

#include <QSettings>

namespace {
const QString kDefaultManualBaseUrl = QStringLiteral("https://manual.arvelo.com/manual/");
const QString kDefaultShopUrl = QStringLiteral("https://shop.arvelo.com/");
} // namespace

#define K(vk, sc, fl, hid, kind, label, code)                                                                          \
    KeyInfo { vk, sc, fl, hid, kind, QStringLiteral(label), code }

const std::array<KeyInfo, 132> g_keyInfos = {{
    K(27, 1, 0, 41, 1, "Esc", 27),
    K(112, 59, 0, 58, 1, "F1", 112),
    K(113, 60, 0, 59, 1, "F2", 113),
    K(114, 61, 0, 60, 1, "F3", 114),
    K(115, 62, 0, 61, 1, "F4", 115),
    K(116, 63, 0, 62, 1, "F5", 116),
    K(117, 64, 0, 63, 1, "F6", 117),
    K(118, 65, 0, 64, 1, "F7", 118),
    K(119, 66, 0, 65, 1, "F8", 119),
    K(120, 67, 0, 66, 1, "F9", 120),
    K(121, 68, 0, 67, 1, "F10", 121),
    K(122, 87, 0, 68, 1, "F11", 122),
    K(123, 88, 0, 69, 1, "F12", 123),
    K(192, 41, 0, 53, 1, "~\r\n`", 192), // 13
    K(49, 2, 0, 30, 1, "!\r\n1", 49),
    K(50, 3, 0, 31, 1, "@\r\n2", 50),
    K(51, 4, 0, 32, 1, "#\r\n3", 51),
    K(52, 5, 0, 33, 1, "$\r\n4", 52),
    K(53, 6, 0, 34, 1, "%\r\n5", 53),
    K(54, 7, 0, 35, 1, "^\r\n6", 54),
    K(55, 8, 0, 36, 1, "&\r\n7", 55),
    K(56, 9, 0, 37, 1, "*\r\n8", 56),
    K(57, 10, 0, 38, 1, "{\r\n9", 57),
    K(48, 11, 0, 39, 1, "}\r\n0", 48),
    K(189, 12, 0, 45, 1, "_\r\n-", 189),
    K(187, 13, 0, 46, 1, "+\r\n=", 187),
    K(8, 14, 0, 42, 1, "←", 8), // 26 Backspace
    K(9, 15, 0, 43, 1, "Tab", 9),
    K(81, 16, 0, 20, 1, "Q", 81),
    K(87, 17, 0, 26, 1, "W", 87),
    K(69, 18, 0, 8, 1, "E", 69),
    K(82, 19, 0, 21, 1, "R", 82),
    K(84, 20, 0, 23, 1, "T", 84),
    K(89, 21, 0, 28, 1, "Y", 89),
    K(85, 22, 0, 24, 1, "U", 85),
    K(73, 23, 0, 12, 1, "I", 73),
    K(79, 24, 0, 18, 1, "O", 79),
    K(80, 25, 0, 19, 1, "P", 80),
    K(219, 26, 0, 47, 1, "{\r\n[", 219),
    K(221, 27, 0, 48, 1, "}\r\n]", 221),
    K(220, 43, 0, 49, 1, "|\r\n\\", 220), // 40
    K(20, 58, 0, 57, 1, "CapsLock", 20),
    K(65, 30, 0, 4, 1, "A", 65),
    K(83, 31, 0, 22, 1, "S", 83),
    K(68, 32, 0, 7, 1, "D", 68),
    K(70, 33, 0, 9, 1, "F", 70),
    K(71, 34, 0, 10, 1, "G", 71),
    K(72, 35, 0, 11, 1, "H", 72),
    K(74, 36, 0, 13, 1, "J", 74),
    K(75, 37, 0, 14, 1, "K", 75),
    K(76, 38, 0, 15, 1, "L", 76),
    K(186, 39, 0, 51, 1, ":\r\n;", 186),
    K(222, 40, 0, 52, 1, "\"\r\n'", 222),
    K(13, 28, 0, 40, 1, "Enter", 13), // 53
    K(160, 42, 0, 2, 0, "LShift", 160),
    K(90, 44, 0, 29, 1, "Z", 90),
    K(88, 45, 0, 27, 1, "X", 88),
    K(67, 46, 0, 6, 1, "C", 67),
    K(86, 47, 0, 25, 1, "V", 86),
    K(66, 48, 0, 5, 1, "B", 66),
    K(78, 49, 0, 17, 1, "N", 78),
    K(77, 50, 0, 16, 1, "M", 77),
    K(188, 51, 0, 54, 1, "<\r\n,", 188),
    K(190, 52, 0, 55, 1, ">\r\n.", 190),
    K(191, 53, 0, 56, 1, "?\r\n/", 191),
    K(161, 54, 1, 32, 0, "RShift", 161), // 65
    K(162, 29, 0, 1, 0, "LCtrl", 162),
    K(91, 91, 1, 8, 0, "LWin", 91),
    K(164, 56, 32, 4, 0, "LAlt", 164),
    K(164, 56, 0, 4, 0, "LAlt", 164),
    K(32, 57, 0, 44, 1, "Space", 32), // 70
    K(165, 56, 33, 64, 0, "RAlt", 165),
    K(165, 56, 1, 64, 0, "RAlt", 165),
    K(92, 92, 1, 128, 0, "RWin", 92),
    K(93, 93, 1, 101, 1, "Apps", 93),
    K(163, 29, 1, 16, 0, "RCtrl", 163), // 75
    K(44, 55, 1, 70, 1, "Print\r\nScreen", 44),
    K(145, 70, 0, 71, 1, "Scroll", 145),
    K(19, 69, 0, 72, 1, "Pause", 19),
    K(45, 82, 1, 73, 1, "Insert", 45),
    K(36, 71, 1, 74, 1, "Home", 36), // 80
    K(33, 73, 1, 75, 1, "PgUp", 33),
    K(46, 83, 1, 76, 1, "Del", 46),
    K(35, 79, 1, 77, 1, "End", 35),
    K(34, 81, 1, 78, 1, "PgDn", 34),
    K(38, 72, 1, 82, 1, "↑", 38), // 85
    K(37, 75, 1, 80, 1, "←", 37),
    K(40, 80, 1, 81, 1, "↓", 40),
    K(39, 77, 1, 79, 1, "→", 39),
    K(144, 69, 1, 83, 1, "Num", 144),
    K(111, 53, 1, 84, 1, "/", 111), // 90
    K(106, 55, 0, 85, 1, "*", 106),
    K(109, 74, 0, 86, 1, "-", 109),
    K(103, 71, 0, 95, 1, "7", 103),
    K(104, 72, 0, 96, 1, "8", 104),
    K(105, 73, 0, 97, 1, "9", 105), // 95
    K(107, 78, 0, 87, 1, "+", 107),
    K(100, 75, 0, 92, 1, "4", 100),
    K(101, 76, 0, 93, 1, "5", 101),
    K(102, 77, 0, 94, 1, "6", 102),
    K(97, 79, 0, 89, 1, "1", 97), // 100
    K(98, 80, 0, 90, 1, "2", 98),
    K(99, 81, 0, 91, 1, "3", 99),
    K(96, 82, 0, 98, 1, "0", 96),
    K(110, 83, 0, 99, 1, ".", 110),
    K(13, 28, 1, 88, 1, "Enter", 7), // 105 keypad Enter
    K(173, 0, 17, 226, 2, "Mute", 173),
    K(174, 0, 17, 234, 2, "Vol-", 174),
    K(175, 0, 17, 233, 2, "Vol+", 175),
    K(178, 0, 17, 183, 2, "Stop", 178),
    K(179, 0, 17, 205, 2, "Play", 179), // 110
    K(177, 0, 17, 182, 2, "Prtk", 177),
    K(176, 0, 17, 181, 2, "Netk", 176),
    K(0, 0, 0, 50, 1, "K42", 0),
    K(0, 0, 0, 100, 1, "K45", 0),
    K(0, 0, 0, 133, 1, "K107", 0), // 115
    K(0, 0, 0, 135, 1, "K56 -\\ろ", 0),
    K(0, 0, 0, 136, 1, "Roma 力夕力ナ", 0),
    K(0, 0, 0, 137, 1, "K14 |    ¥", 0),
    K(0, 0, 0, 139, 1, "K131 無変換", 0),
    K(0, 0, 0, 138, 1, "K132 変換", 0), // 120
    K(0, 0, 0, 145, 1, "K150 한사 ", 0),
    K(0, 0, 0, 144, 1, "K151 한/영 かな", 0),
    K(226, 86, 0, 100, 1, "K45", 501),
    K(194, 126, 0, 133, 1, "K107", 502),
    K(193, 115, 0, 135, 1, "K56 \r\n-\\ろ", 503), // 125
    K(255, 112, 0, 136, 1, "Roma \r\n力夕力ナ", 504),
    K(235, 125, 0, 137, 1, "K14 \r\n|  ¥", 505),
    K(255, 123, 0, 139, 1, "K131 \r\n無変換", 506),
    K(255, 121, 0, 138, 1, "K132 \r\n変換", 507),
    K(233, 113, 0, 145, 1, "K150 \r\n한사 ", 508), // 130
    K(255, 114, 0, 144, 1, "K151\r\n한/영 かな", 509),
}};

const std::array<KeyInfo, 4> g_modifierKeyInfos = {{g_keyInfos[54], g_keyInfos[66], g_keyInfos[68], g_keyInfos[67]}};

#undef K

#define M(usage, label)                                                                                                \
    MediaKeyInfo                                                                                                       \
    {                                                                                                                  \
        2, static_cast<unsigned char>((usage)&0xFF), static_cast<unsigned char>((usage) >> 8), QStringLiteral(label)   \
    }
const std::array<MediaKeyInfo, 18> g_mediaKeyInfos = {{
    M(0x0183, "player"),
    M(0x00CD, "Play / Pause"),
    M(0x00B6, "Previous track"),
    M(0x00B5, "Next"),
    M(0x00B7, "Stop playing"),
    M(0x00E2, "Mute"),
    M(0x00E9, "Vol+"),
    M(0x00EA, "Vol-"),
    M(0x018A, "E-mail"),
    M(0x0192, "calculator"),
    M(0x0194, "My Computer"),
    M(0x0223, "home page"),
    M(0x0221, "search"),
    M(0x0225, "webpage next"),
    M(0x0224, "webpage back"),
    M(0x0226, "webpage stop"),
    M(0x0227, "refresh the page"),
    M(0x022A, "favorite"),
}};
#undef M

const QList<QColor> g_ledGradientColors = {
    QColor(0x00, 0xFF, 0xFF), QColor(0x00, 0xE5, 0xFF), QColor(0x00, 0xB2, 0xFF), QColor(0x4D, 0x66, 0xFF),
    QColor(0x99, 0x1A, 0xFF), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x33, 0x00),
    QColor(0xFF, 0x80, 0x00), QColor(0xCC, 0xCC, 0x00), QColor(0x66, 0xFF, 0x1A), QColor(0x00, 0xFF, 0x00),
    QColor(0x00, 0xFF, 0x00), QColor(0x1A, 0xE5, 0x4D), QColor(0x33, 0xCC, 0x99), QColor(0x4D, 0xB2, 0xE5),
    QColor(0x66, 0x66, 0xFF), QColor(0x8B, 0x00, 0xFF), QColor(0x8B, 0x00, 0xFF), QColor(0x66, 0x33, 0xFF),
    QColor(0x33, 0x66, 0xFF), QColor(0x00, 0xB2, 0xFF), QColor(0x00, 0xE5, 0xFF), QColor(0x00, 0xFF, 0xFF),
};

const std::array<QString, 7> g_pollingRates = {QStringLiteral("125"),  QStringLiteral("250"),  QStringLiteral("500"),
                                               QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("4000"),
                                               QStringLiteral("8000")};

const std::array<UiLanguage, 2> g_uiLanguages = {{
    {QStringLiteral("简体中文"), QStringLiteral(":/Translation/zh-CN"), 0},
    {QStringLiteral("English"), QStringLiteral(":/Translation/en-US"), 1},
}};

const std::array<SampleRateInfo, 6> g_sampleRates = {{
    {44100, QStringLiteral("44.1")},
    {48000, QStringLiteral("48")},
    {88200, QStringLiteral("88.2k")},
    {96000, QStringLiteral("96")},
    {176400, QStringLiteral("176.4")},
    {192000, QStringLiteral("192")},
}};

const std::array<SpeakerTestChannel, 8> g_speakerTestChannels = {{
    {QStringLiteral("Center"), QStringLiteral("Center.wav"), 4},
    {QStringLiteral("Right"), QStringLiteral("R-Front.wav"), 2},
    {QStringLiteral("Right Side"), QStringLiteral("R-Surround.wav"), 1024},
    {QStringLiteral("Right Back"), QStringLiteral("R-BackSurround.wav"), 32},
    {QStringLiteral("Woofer"), QStringLiteral("Subwoofer.wav"), 8},
    {QStringLiteral("Left Back"), QStringLiteral("L-BackSurround.wav"), 16},
    {QStringLiteral("Left Side"), QStringLiteral("L-Surround.wav"), 512},
    {QStringLiteral("Left"), QStringLiteral("L-Front.wav"), 1},
}};

QString g_manualBaseUrl = kDefaultManualBaseUrl;
QUrl g_shopUrl = QUrl(kDefaultShopUrl);

void LoadAddressSettings(QSettings& settings)
{
    g_manualBaseUrl = settings.value(QStringLiteral("ManualBaseUrl"), kDefaultManualBaseUrl).toString();
    g_shopUrl = QUrl(settings.value(QStringLiteral("ShopUrl"), kDefaultShopUrl).toString());
}

int FindKeyIndex(int vkCode, int scanCode, int hookFlags)
{
    const int flags = hookFlags & ~kKeyHookReleaseBit;
    for (int i = 0; i < static_cast<int>(g_keyInfos.size()); ++i) {
        const KeyInfo& k = g_keyInfos[i];
        if (k.vkCode == vkCode && k.scanCode == scanCode && k.hookFlags == flags)
            return i;
    }
    return -1;
}

const KeyInfo* FindKey(int vkCode, int scanCode, int hookFlags)
{
    const int i = FindKeyIndex(vkCode, scanCode, hookFlags);
    return i < 0 ? nullptr : &g_keyInfos[i];
}

int FindKeyIndexByUsage(int hidUsage, int kind)
{
    for (int i = 0; i < static_cast<int>(g_keyInfos.size()); ++i)
        if (g_keyInfos[i].hidUsage == hidUsage && g_keyInfos[i].kind == kind)
            return i;
    return -1;
}

int FindModifierIndexByBit(int bit)
{
    for (int i = 0; i < static_cast<int>(g_modifierKeyInfos.size()); ++i)
        if (g_modifierKeyInfos[i].hidUsage == bit)
            return i;
    return -1;
}

int FindMediaKeyIndex(int kind, int usageLow)
{
    for (int i = 0; i < static_cast<int>(g_mediaKeyInfos.size()); ++i)
        if (g_mediaKeyInfos[i].kind == kind && g_mediaKeyInfos[i].usageLow == usageLow)
            return i;
    return -1;
}
