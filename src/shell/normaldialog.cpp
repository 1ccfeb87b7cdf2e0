// The message box's pictures and its layout: a picture's sprite, frame and caption by its type, and the
// box's size, text box and picture places from its content.
#include "shell/normaldialog.h"

#include <algorithm>

#include "render/csprite.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/vorlix.h"

namespace {

constexpr const char* kResourceSprite = "resour82.def";
constexpr const char* kPrimarySkillSprite = "pskill.def";
// Indexed by type - PICTURE_TOWN_HALL, so the order here is the order of picture types 22 to 29.
constexpr const char* kTownHallSprites[8] = {"HALLCSTL.def", "HALLRAMP.def", "HALLtowr.def", "HALLINFR.def",
                                             "HALLNECR.def", "HALLDUNG.def", "HALLSTRN.def", "HALLFORT.def"};
// The luck and morale pictures' frames for good, neutral and bad.
constexpr int32_t kOutlookFrames[3] = {4, 3, 2};
// Frames 0 to 3 of the same sprite are the primary skills (type - PICTURE_PRIMARY_SKILL), so this
// frame and the next follow them.
constexpr int32_t kSpellPointsFrame = 4;
constexpr int32_t kExperienceFrame = 5;
constexpr int32_t kLargeGoldFrame = 6;
// Creature 0 has its portrait in frame 2, creature 10 in frame 12.
constexpr int32_t kCreaturePortraitFrameShift = 2;
// Space between pictures, and around the picture area and the text.
constexpr int32_t kGap = 40;
constexpr int32_t kRowGap = 20;
constexpr int32_t kTextMargin = 50;
constexpr int32_t kTextTopBottom = 60;
// Added to the height and taken off the pictures' baseline unless the box is a popup, which has no
// buttons.
constexpr int32_t kButtonArea = 50;
constexpr int32_t kBaselineMargin = 30;
constexpr int32_t kMinBoxHeight = 128;
constexpr int32_t kMinPopupWidth = 128;
constexpr int32_t kTextLeft = 20;
constexpr int32_t kTextTop = 30;
constexpr int32_t kMaxTextHeight = 200;

// Rounds up to a multiple of step: 300 in steps of 64 gives 363 / 64 * 64 = 320, and 320 stays
// 320. Zero and negative sizes give 0, so callers apply their own minimum afterwards.
int32_t RoundUp(int32_t size, int32_t step) {
  return size <= 0 ? 0 : (size + step - 1) / step * step;
}

// The sprite and frame of a picture type.
void PictureSprite(int32_t type, int32_t subtype, std::string& sprite, int32_t& frame) {
  frame = 0;
  // Types below PICTURE_ARTIFACT are themselves the frame number, and the subtype plays no part in
  // the picture.
  if (type >= 0 && type < PICTURE_ARTIFACT) {
    sprite = kResourceSprite;
    frame = type;
    return;
  }
  switch (type) {
    case PICTURE_ARTIFACT:
      sprite = "artifact.def";
      // The low 16 bits alone choose the frame; whatever the caller keeps above them is ignored
      // here.
      frame = subtype & 0xFFFF;
      return;
    case PICTURE_SPELL:
      sprite = "spellScr.def";
      frame = subtype;
      return;
    case PICTURE_CREST:
      sprite = "crest58.def";
      frame = subtype;
      return;
    case PICTURE_SPELL_POINTS:
      sprite = kPrimarySkillSprite;
      frame = kSpellPointsFrame;
      return;
    case PICTURE_SECONDARY_SKILL:
      sprite = "secsk82.def";
      frame = subtype;
      return;
    case PICTURE_CREATURE:
      sprite = "twcrport.def";
      frame = (subtype & 0xFFFF) + kCreaturePortraitFrameShift;
      return;
    case PICTURE_EXPERIENCE:
      sprite = kPrimarySkillSprite;
      frame = kExperienceFrame;
      return;
    case PICTURE_LARGE_GOLD:
      sprite = "resource.def";
      frame = kLargeGoldFrame;
      return;
    default:
      break;
  }
  // Runs of types are tested with both bounds before the difference is used as an index. Neutral
  // luck, type 12, gives index 1 and so frame 3.
  if (type >= PICTURE_LUCK_GOOD && type < PICTURE_LUCK_GOOD + 3) {
    sprite = "ilck82.def";
    frame = kOutlookFrames[type - PICTURE_LUCK_GOOD];
  } else if (type >= PICTURE_MORALE_GOOD && type < PICTURE_MORALE_GOOD + 3) {
    sprite = "imrl82.def";
    frame = kOutlookFrames[type - PICTURE_MORALE_GOOD];
  } else if (type >= PICTURE_TOWN_HALL && type < PICTURE_TOWN_HALL + 8) {
    sprite = kTownHallSprites[type - PICTURE_TOWN_HALL];
    frame = subtype;
  } else if (type >= PICTURE_PRIMARY_SKILL && type < PICTURE_PRIMARY_SKILL + 4) {
    sprite = kPrimarySkillSprite;
    frame = type - PICTURE_PRIMARY_SKILL;
  } else {
    // 7, 18, 19 and 36 on: resource pictures without a caption.
    sprite = kResourceSprite;
    // Nothing here checks that the sprite has this frame; Set does that once the sprite is loaded
    // and logs a missing one.
    frame = type;
  }
}

// The widest word of a caption, words split at blanks: 2 + the advances of its characters.
int32_t WidestCaptionWord(font& f, const std::string& caption) {
  int32_t widest = 0, word = 0;
  bool inWord = false;
  for (char ch : caption) {
    if (ch == ' ') {
      if (inWord) widest = std::max(widest, word + 2);
      inWord = false;
      word = 0;
      continue;
    }
    inWord = true;
    word += f.Advance(static_cast<uint8_t>(ch));
  }
  // The last word has no blank after it, so it is counted here. Without this a one-word caption
  // would measure 0.
  if (inWord) widest = std::max(widest, word + 2);
  return widest;
}

}  // namespace

// --- NormalDialogComponent ------------------------------------------------------------------------

void NormalDialogComponent::Set(int32_t newType, int32_t newSubtype) {
  // Negative types become the one value PICTURE_NONE, with which Empty() is true.
  type = newType < 0 ? PICTURE_NONE : newType;
  subtype = newSubtype;
  // Everything from an earlier Set is cleared first, so an empty slot has no name, caption or size
  // left over.
  spriteName.clear();
  caption.clear();
  frame = 0;
  x = y = width = height = 0;
  captionX = captionY = captionWidth = captionHeight = 0;
  if (Empty()) return;

  PictureSprite(type, subtype, spriteName, frame);
  caption = NormalDialogCaption(type, subtype);
  // The sprite is loaded here just to be measured and is released again; Run hands spriteName to
  // the icon widget. If it is missing, width and height stay 0 but the caption is still set and
  // measured.
  if (CSprite* sprite = ResourceManager::GetSprite(spriteName.c_str())) {
    width = sprite->Width + 2;
    height = sprite->Height + 2;
    // The box keeps the picture's place, but the player sees an empty one: the log says what is missing.
    if (frame < 0 || frame >= sprite->GetFrameCount(0))
      vorlix_logMessage(LOG_CONSOLE | LOG_PORT,
                        "The message box's picture (type %d, %d) is missing: %s has no frame %d\n", type,
                        subtype, spriteName.c_str(), frame);
    ResourceManager::ReleaseSprite(sprite);
  } else {
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT,
                      "The message box's picture (type %d, %d) is missing: no sprite %s\n", type, subtype,
                      spriteName.c_str());
  }
  if (caption.empty()) return;

  font* captionFont = ResourceManager::GetFont(DIALOG_CAPTION_FONT);
  if (!captionFont) return;
  // The caption is at least as wide as its picture and its widest word, within 50 to 110. A
  // picture 60 wide with a word of 75 gives 75; a word of 130 gives 110.
  captionWidth = std::min(std::max({DIALOG_CAPTION_MIN_WIDTH, width, WidestCaptionWord(*captionFont, caption)}),
                          DIALOG_CAPTION_MAX_WIDTH);
  int32_t lines = captionFont->CountLines(caption.c_str(), captionWidth);
  captionHeight = lines * captionFont->Height();
  // A tall caption is widened by halves until it is no taller than two thirds of its width.
  while (lines > 1 && captionHeight * 3 > captionWidth * 2 && captionWidth < DIALOG_CAPTION_MAX_WIDTH) {
    // From 50 the widths tried are 75 and then 110 (112 cut to the limit), so the loop ends after
    // a few steps. At 50 wide, three lines of 12 pixels are 36 tall, and 108 > 100 asks for the
    // next width.
    captionWidth = std::min(3 * captionWidth / 2, DIALOG_CAPTION_MAX_WIDTH);
    lines = captionFont->CountLines(caption.c_str(), captionWidth);
    captionHeight = lines * captionFont->Height();
  }
  ResourceManager::Release(captionFont);
}

// --- NormalDialogSpec::Layout ---------------------------------------------------------------------

void NormalDialogSpec::Layout() {
  // These point into components, so the places written at the end land in the spec that Run reads.
  // Empty slots are skipped here but keep their slot number.
  NormalDialogComponent* shown[DIALOG_MAX_PICTURES];
  int32_t n = 0;
  for (NormalDialogComponent& c : components)
    if (!c.Empty()) shown[n++] = &c;
  // Up to four pictures make one row, more make two. Five pictures give 2 rows and 3 per row:
  // three above, two below.
  const int32_t rows = n == 0 ? 0 : std::min((n + 3) / 4, 2);
  const int32_t perRow = rows == 0 ? 0 : (n + rows - 1) / rows;

  int32_t widest = 0, extra = 0, pictureHeight[2] = {0, 0}, captionHeight[2] = {0, 0};
  for (int32_t k = 0; k < n; ++k) {
    const NormalDialogComponent& c = *shown[k];
    const int32_t row = std::min(k / perRow, 1);
    widest = std::max({widest, c.width, c.captionWidth});
    // How far the widest caption overhangs its picture, both sides together; it stays 0 when no
    // caption is wider than its picture.
    extra = std::max(extra, c.captionWidth - c.width);
    pictureHeight[row] = std::max(pictureHeight[row], c.height);
    captionHeight[row] = std::max(captionHeight[row], c.captionHeight);
  }
  // Room for perRow pictures of the widest size, the outer margin, and a gap plus overhang between
  // neighbours. Two pictures with widest 80 and extra 10 need 160 + 40 + 50 = 250.
  const int32_t pictureArea = n == 0 ? kGap : std::max(kGap, perRow * widest + kGap + (perRow - 1) * (extra + kGap));

  // The text is widened by halves until it is no taller than 200 pixels and two thirds of its width.
  int32_t tw = DIALOG_MIN_TEXT_WIDTH, th = 0;
  if (font* textFont = ResourceManager::GetFont(DIALOG_TEXT_FONT)) {
    const char* body = text.c_str();
    // Starting no narrower than the longest word keeps the wrapping from having to cut a word.
    tw = std::max(DIALOG_MIN_TEXT_WIDTH, textFont->GetMaxWordWidth(body));
    const int32_t natural = textFont->GetMaxLineWidth(body);
    for (;;) {
      th = textFont->CountLines(body, tw) * textFont->Height();
      // No line needs wrapping at this width, so the text shrinks to its longest line. This can go
      // below 256; the box's own minimum is applied further down.
      if (natural <= tw) {
        tw = natural;
        break;
      }
      // A width of 256 accepts text up to 170 pixels tall; from 384 on the limit of 200 decides.
      // At the greatest width the text is taken however tall it is.
      if (tw >= DIALOG_MAX_TEXT_WIDTH || (th <= kMaxTextHeight && 3 * th <= 2 * tw)) {
        tw = textFont->GetMaxWrappedWidth(body, tw);
        break;
      }
      // From 256 the widths are 384, 576 and 718 (864 cut to the limit). The width grows until it
      // reaches that limit, which ends the loop.
      tw = std::min(3 * tw / 2, DIALOG_MAX_TEXT_WIDTH);
    }
    ResourceManager::Release(textFont);
  }

  const bool popup = mode == DIALOG_MODE_POPUP;
  // A text 256 wide asks for 306 and gets a box of 320. The box is therefore at least 50 wider
  // than tw, and textWidth below, 40 less than the box, does not wrap the text more tightly than
  // it was measured.
  width = std::max(RoundUp(std::max(pictureArea, tw + kTextMargin), DIALOG_SIZE_STEP),
                   popup ? kMinPopupWidth : DIALOG_MIN_TEXT_WIDTH);
  textX = kTextLeft;
  textWidth = width - 2 * kTextLeft;
  textHeight = th;

  // raw is the height the content needs before rounding. An OK box with 32 pixels of text needs 32
  // + 60 + 50 = 142 and becomes 192; half of the 50 left over moves the text down, to y = 55.
  int32_t raw = th + kTextTopBottom;
  if (n > 0) {
    raw += kRowGap + kRowGap * (rows - 1);
    for (int32_t r = 0; r < rows; ++r) raw += pictureHeight[r] + captionHeight[r];
  }
  if (!popup) raw += kButtonArea;
  height = std::max(RoundUp(raw, DIALOG_SIZE_STEP), kMinBoxHeight);
  textY = kTextTop + (height - raw) / 2;

  const int32_t screenWidth = vorlix_getEnlargedWidth();
  // A given place is kept unless the box would reach the screen's right edge, in which case it is
  // centred as for -1. The result replaces x, which Run passes to the dialog.
  if (x == -1 || x + width >= screenWidth - 1) x = (screenWidth - width) / 2;
  if (y == -1 || y + height >= ORIGINAL_SCREEN_HEIGHT - 1) y = (ORIGINAL_SCREEN_HEIGHT - height) / 2;

  // Pictures stand on their row's baseline with their captions below it.
  int32_t baseline = height - captionHeight[0] - kBaselineMargin - (popup ? 0 : kButtonArea);
  // With two rows the baseline starts at the first row and leaves room for the second below it.
  // The step inside the loop takes this back, so the second row's baseline ends at height -
  // captionHeight[1] - 30, less 50 for buttons.
  if (rows == 2) baseline -= kRowGap + pictureHeight[1] + captionHeight[1];
  int32_t next = 0;
  for (int32_t r = 0; r < rows; ++r) {
    // The second row stands below the first row's captions: the space the height was given for.
    if (r > 0) baseline += captionHeight[0] + kRowGap + pictureHeight[1];
    // The pictures left are shared over the rows left, rounded up: 7 pictures give 4, then 3. This
    // matches perRow, by which the row heights were gathered above; the two must change together.
    const int32_t c = (n - next + (rows - r) - 1) / (rows - r);
    NormalDialogComponent** row = shown + next;
    next += c;
    int32_t px[4] = {0, 0, 0, 0};
    switch (c) {
      case 1:
        px[0] = (width - row[0]->width) / 2;
        break;
      case 2:
        // The pair stands symmetrically about the middle, extra + 40 apart, so captions wider than
        // their pictures do not meet. In a box of 320 with extra 10 and pictures 80 wide, they
        // start at 55 and 185.
        px[0] = (width - extra - kGap) / 2 - row[0]->width;
        px[1] = (width + extra + kGap) / 2;
        break;
      case 3:
        // The middle picture is centred first, and its neighbours are placed 40 pixels from its
        // edges.
        px[1] = (width - row[1]->width) / 2;
        px[0] = px[1] - kGap - row[0]->width;
        px[2] = px[1] + row[1]->width + kGap;
        break;
      default:
        // Four pictures: the inner two stand as a pair does, and the outer two 40 pixels beyond
        // them. px has room for four, which holds for up to eight pictures in two rows.
        px[1] = (width - extra - kGap) / 2 - row[1]->width;
        px[0] = px[1] - kGap - row[0]->width;
        px[2] = (width + extra + kGap) / 2;
        px[3] = px[2] + row[2]->width + kGap;
        break;
    }
    for (int32_t i = 0; i < c; ++i) {
      NormalDialogComponent& pic = *row[i];
      pic.x = px[i];
      // Pictures of different heights share their bottom edge, so the captions of a row start on
      // one line.
      pic.y = baseline - pic.height;
      pic.captionY = baseline;
      // A caption wider than its picture starts to its left: 110 under a picture of 60 begins 25
      // pixels before it.
      pic.captionX = pic.x + (pic.width - pic.captionWidth) / 2;
    }
  }
}
