/*
 * Fills five global string sets from fixed arrays of names, so that other code can test a name by
 * a hash lookup. The arrays are private to this file, and the sets are what the rest of the
 * program sees. One call to the init function copies each array into its set through a shared
 * template; until then the sets are empty and each lookup misses.
 */
#include "render/vorlix_namesets.h"

VorlixNameSet vorlix_locBitmapNames;
VorlixNameSet vorlix_locSpriteNames;
VorlixNameSet vorlix_locTextNames;
VorlixNameSet vorlix_playerColorSpriteNames;
VorlixNameSet vorlix_playerColorBitmapNames;

namespace {

// Nine of these names, from ADVOPTS to TPMRKRES, are also in kLocBitmaps. The two sets are
// independent, so a bitmap can belong to both, and a change to one list does not carry over to the
// other.
const char* const kPlayerColorBitmaps[] = {
    "ADVMAP",   "ALTARART", "APHLFTBK", "ARESBAR",  "CBAR",     "CCRPOP",   "CHRPOP",   "COPLACBR",
    "CPRESULT", "CRSTKPU",  "CRTOINFO", "GARRIPOP", "GARRISON", "GPUCRDIV", "GTMNUBAK", "HEROQVBK",
    "HEROSCR3", "KRESBAR",  "LVLUPBKG", "OVCAST",   "OVERVIEW", "OVTITLE",  "PUZZLE",   "SKTRNBK",
    "SPELBACK", "SPELLINF", "TOWNQVBK", "TOWNSCRN", "TPCASTL7", "TPCASTL8", "TPDATCLR", "TPGATE",
    "TPRANK",   "TPRCRT",   "TPSHIP",   "TPSMITH",  "TPTAVERN", "TPTHBKCS", "TPTHBKDG", "TPTHBKFR",
    "TPTHBKIN", "TPTHBKNC", "TPTHBKRM", "TPTHBKST", "TPTHBKTW", "TPTHBRRM", "TPUBUILD", "TRADE",
    "TRESBAR",  "UNIVERS1", "UNIVERS2", "ADVOPTS",  "ALTARMON", "COMOPBCK", "SYSOPBCK", "TPMRKABS",
    "TPMRKASS", "TPMRKCRS", "TPMRKPTS", "TPMRKRES",
};

const char* const kPlayerColorSprites[] = {
    "CMFLAGL", "CMFLAGR", "DIALGBOX", "IAM000", "IAM001", "IAM002", "IAM003", "IAM004",
    "IAM005",  "IAM006",  "IAM007",   "IAM008", "IAM009", "IAM010", "IAM011",
};

const char* const kLocBitmaps[] = {
    "ADVOPTS",  "ALTARMON", "CAMPBACK", "COMOPBCK", "LOADGAME", "NEWGAME",  "QUESTLOG",
    "SCSELBCK", "SYSOPBCK", "TPMRKABS", "TPMRKASS", "TPMRKCRS", "TPMRKPTS", "TPMRKRES",
};

const char* const kLocSprites[] = {
    "CAMPCN",  "CAMPLD",  "CAMPRST", "CBBEGIB", "CBCANCB", "CBRESTB", "CMPSCAN",  "CODEFAUL",
    "GSPBGIN", "GSPEXIT", "GTBACK",  "GTCAMPN", "GTMULTI", "GTSINGL", "GTTUTOR",  "HISCCAM",
    "HISCEXT", "HISCRES", "HISCSTA", "ICM011",  "ICM012",  "ISAVE",   "MMENUCR",  "MMENUHS",
    "MMENULG", "MMENUNG", "MMENUQT", "MUBEXIT", "MUBHOST", "MUBJOIN", "SCBUTT3",  "SCNRBACK",
    "SCNRBEG", "SCNREXI", "SCNRLOD", "SCNRNEX", "SCNRSAV", "SOLOAD",  "SOMAIN",   "SOQUIT",
    "SORETRN", "SORSTRT", "SOSAVE",  "TPMRKR",  "TRRECB",  "SCALBUT", "SCNRMPSZ",
};

// Unlike the other lists, these keep their extension: a lookup of "HELP.TXT" hits, one of "HELP"
// misses.
const char* const kLocTexts[] = {
    "ADVEVENT.TXT", "ARRAYTXT.TXT", "ARTEVENT.TXT", "ARTRAITS.TXT", "ARTSLOTS.TXT", "BLDGNEUT.TXT",
    "BLDGSPEC.TXT", "CAMPBTTN.TXT", "CAMPDIAG.TXT", "CAMPHIGH.TXT", "CAMPTEXT.TXT", "CASTINFO.TXT",
    "CRBANKS.TXT",  "CREDITS.TXT",  "CRGEN1.TXT",   "CRGEN4.TXT",   "CRTRAITS.TXT", "DWELLING.TXT",
    "GENRLTXT.TXT", "HALLINFO.TXT", "HCTRAITS.TXT", "HELP.TXT",     "HEROBIOS.TXT", "HEROSCRN.TXT",
    "HEROSPEC.TXT", "HOTRAITS.TXT", "JKTEXT.TXT",   "LCDESC.TXT",   "MINEEVNT.TXT", "MINENAME.TXT",
    "OBJNAMES.TXT", "OVERVIEW.TXT", "PLCOLORS.TXT", "PRISKILL.TXT", "RANDSIGN.TXT", "RANDTVRN.TXT",
    "REGIONS.TXT",  "RESTYPES.TXT", "SEERHUT.TXT",  "SKILLLEV.TXT", "SPTRAITS.TXT", "SSTRAITS.TXT",
    "TCOMMAND.TXT", "TERRNAME.TXT", "TOWNNAME.TXT", "TURNDUR.TXT",  "TVRNINFO.TXT", "VCDESC.TXT",
    "WALLS.TXT",    "XTRAINFO.TXT",
};

// Taking the array by reference lets N be deduced, so a list can grow or shrink without a count to
// update here. A name listed twice is stored once.
template <size_t N>
void Fill(VorlixNameSet& set, const char* const (&names)[N]) {
  for (const char* name : names) set.insert(name);
}

}  // namespace

// Nothing is cleared first, so a second call adds nothing new. Inserting may rehash a set, which
// is why no reader may run meanwhile.
void vorlix_initLocalizedNameSets() {
  Fill(vorlix_locBitmapNames, kLocBitmaps);
  Fill(vorlix_locSpriteNames, kLocSprites);
  Fill(vorlix_locTextNames, kLocTexts);
  Fill(vorlix_playerColorSpriteNames, kPlayerColorSprites);
  Fill(vorlix_playerColorBitmapNames, kPlayerColorBitmaps);
}
