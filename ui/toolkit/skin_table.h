#pragma once
// The ids of the skin's pictures and fonts, with the frame counts and sizes the art must have. A picture
// is a PNG resource of type "PNG", language 2052, whose resource id is the image id.

namespace Skin {

enum ImageId : int {
    kImageBlueButton = 237,   // message box, primary button
    kImageDialogClose = 238,  // message box close cross
    kImageRoundCheck = 239,   // leaving-reason window, "keep" options
    kImageSmallRoundCheck = 240,
    kImageGreyButton = 241,  // message box, secondary button
    kImageFlatBlueButton = 242,
    kImageDialogBackground = 244,  // message box background with title band
    kImageSquareCheck = 245,       // leaving-reason window, reasons
    kImageWhiteBar = 246,
    kImageProgressBack = 247,
    kImageProgressBar = 248,
    kImageRedEnvelope = 252,          // completion page
    kImageWindowBackground = 300,     // tip, progress and leaving-reason windows
    kImageClose = 301,                // every window's close button
    kImageMinimize = 302,             // every window's minimise button
    kImageLargeBlueButton = 304,      // tip windows, completion page
    kImageMainBackgroundTall = 305,   // main window, height 468
    kImageMainBackgroundShort = 306,  // main window, height 380
    kImageOutlineButton = 307,        // completion page, leaving-reason window
    kImageRemedyCard1 = 308,          // the four remedy cards of the main window
    kImageRemedyCard2 = 309,
    kImageRemedyCard3 = 310,
    kImageRemedyCard4 = 311,
    kImageBlueTick = 312,    // advertising tip
    kImageLightPanel = 313,  // contact and feedback windows
    kImageDarkMask = 314,
    kImageRedTextPicture = 315,
    kImageSmallClose = 316,
    kImagePhoneForm = 319,        // phone binding window
    kImageYellowTick = 320,       // dynamic-wallpaper tip
    kImageDocumentTick = 321,     // feedback tip
    kImageContactForm = 322,      // contact window
    kImageSmallBlueButton = 323,  // main window, completion page, leaving-reason window
};

struct ImageEntry {
    int id;
    int frames;
    int width;  // of the whole strip
    int height;
};

// Frame order of 3-frame buttons: normal, hover, pressed (disabled asks for frame 3, drawn as frame 0);
// 8-frame strips: the four states unchecked, then the four states checked.
constexpr ImageEntry kImages[] = {
    {237, 3, 319, 40},   {238, 3, 54, 18},    {239, 8, 144, 18},   {240, 8, 112, 14},  {241, 3, 319, 40},
    {242, 3, 288, 32},   {244, 1, 542, 255},  {245, 8, 160, 20},   {246, 1, 10, 30},   {247, 1, 489, 23},
    {248, 1, 489, 23},   {252, 1, 60, 60},    {300, 1, 542, 360},  {301, 3, 54, 18},   {302, 3, 60, 6},
    {304, 3, 889, 41},   {305, 1, 542, 468},  {306, 1, 542, 380},  {307, 3, 288, 32},  {308, 8, 1600, 108},
    {309, 8, 1600, 108}, {310, 8, 1600, 108}, {311, 8, 1600, 108}, {312, 1, 76, 76},   {313, 1, 404, 264},
    {314, 1, 543, 416},  {315, 1, 479, 223},  {316, 3, 69, 23},    {319, 1, 540, 341}, {320, 1, 96, 96},
    {321, 1, 85, 80},    {322, 1, 540, 463},  {323, 3, 288, 32},
};

enum FontId : int {
    kFont8 = 1001,
    kFont9 = 1002,
    kFont12 = 1003,
    kFont12Underline = 1004,
    kFont12Bold = 1005,
    kFont14 = 1006,
    kFont14Underline = 1007,
    kFont14Bold = 1008,
    kFont17 = 1009,
    kFont16 = 1010,
    kFont18 = 1011,
    kFont22 = 1012,
};

// GDI+ font styles.
constexpr int kRegular = 0, kBold = 1, kUnderline = 4;

struct FontEntry {
    int id;
    int sizePx;
    int style;
};

constexpr FontEntry kFonts[] = {
    {kFont8, 8, kRegular},
    {kFont9, 9, kRegular},
    {kFont12, 12, kRegular},
    {kFont12Underline, 12, kUnderline},
    {kFont12Bold, 12, kBold},
    {kFont14, 14, kRegular},
    {kFont14Underline, 14, kUnderline},
    {kFont14Bold, 14, kBold},
    {kFont17, 17, kRegular},
    {kFont16, 16, kRegular},
    {kFont18, 18, kRegular},
    {kFont22, 22, kRegular},
};

// The stretchable middle of the 542-pixel-wide window backgrounds: the first 100 rows stay, rows
// 100-300 stretch, the rows below 300 stay at the bottom.
constexpr RECT kBackgroundCentre = {0, 100, 542, 300};

}  // namespace Skin
