// The sprites of the map's object templates, obtained by their DEF names from the resource manager and
// given back when the templates are cleared.
#include <cstdio>

#include "game/map.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "shell/loadingbar.h"

namespace {

constexpr const char* kDefaultSprite = "default.def";

// The template's sprite, or null while the sprite archives are not open. A DEF name comes from the map
// file; one that neither sprite archive holds would be built from the default entry under its own name
// and then want an HD sheet of that name, which halts, so such a template takes the default sprite
// itself.
CSprite* ObtainSprite(const type_map_template& t) {
  if (!ResourceManager::spriteArchivesOpen) return nullptr;
  if (ResourceManager::HasSprite(t.defName.c_str())) return ResourceManager::GetSprite(t.defName.c_str());
  fprintf(stderr, "Message: No sprite '%s' for a map object: '%s' is shown in its place\n", t.defName.c_str(),
          kDefaultSprite);
  return ResourceManager::GetSprite(kDefaultSprite);
}

}  // namespace

bool type_map::TemplateAnimates(size_t templateIndex) const {
  if (templateIndex >= templateSprites.size() || !templateSprites[templateIndex]) return false;
  return templateSprites[templateIndex]->GetFrameCount(0) > 1;
}

void type_map::PushTemplate(type_map_template&& t) {
  templates.push_back(std::move(t));
  templateSprites.resize(templates.size(), nullptr);
}

void type_map::LoadTemplateSprite(size_t templateIndex) {
  templateSprites.resize(templates.size(), nullptr);
  if (templateIndex >= templates.size() || templateSprites[templateIndex]) return;
  templateSprites[templateIndex] = ObtainSprite(templates[templateIndex]);
}

void type_map::LoadTemplateSprites() {
  const size_t count = templates.size();
  for (size_t i = 0; i < count; ++i) {
    LoadTemplateSprite(i);
    if (i + 1 == count / 3 || i + 1 == count * 2 / 3) StepLoadingBar();
  }
  StepLoadingBar();
}

void type_map::ReleaseTemplateSprites() {
  for (CSprite* sprite : templateSprites) ResourceManager::ReleaseSprite(sprite);
  templateSprites.clear();
}
