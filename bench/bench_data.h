// What the benchmarks share: the folders they write (each removed when the run ends), the graphics of a
// 1920 x 1080 window at HD factor 3 (a 1066 x 600 game screen) under the offscreen driver, and the way
// every GL benchmark waits for the driver.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// A new empty folder under the temporary folder, removed with the others when the run ends.
std::string MakeBenchFolder(const char* name);
// Removes every folder made by MakeBenchFolder (the working folder moves out of them first). The run's
// main calls it last; it runs at exit too.
void RemoveBenchFolders();

// The folder holding what InitGraphics loads (the sample data set's HD images and fonts), made and entered
// once per run.
void EnterBenchDataFolder();
// Writes the sample data set into a new folder named after `name` and opens its archives there (the
// folder becomes the working folder): the art the game's own screens load. False with a reason.
bool OpenBenchSampleData(const char* name, std::string& error);

// The graphics, started once in that folder.
void StartBenchGraphics();
// The graphics as they are before any HD/SD switch: started afresh when one has run since they were made.
void StartBenchGraphicsWithoutSwitch();
// Counts the starts of the graphics: textures a benchmark keeps must be made again when it changes.
int BenchGraphicsGeneration();
// Switches the presented picture, with a presenting thread running as the event timer does.
void SwitchBenchScreen(bool hd);

// Waits until the GL driver has done everything submitted so far (Mesa's llvmpipe queues draws and
// runs them on its own threads). Every GL benchmark calls FinishGLUntimed at the start of each
// iteration, outside its timed region, so that no figure pays for work queued by anything before it;
// a benchmark whose figure includes the driver's work also calls FinishGL inside it.
void FinishGL();
void FinishGLUntimed(benchmark::State& state);
