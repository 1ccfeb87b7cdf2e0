// The beam effect: a band that grows across the battlefield from a start point to a target point, the
// shots of the beam-shooting creatures and each jump of a lightning chain. Each frame the head advances
// a fixed number of one-pixel steps along a heading re-aimed at the target, optionally pushed off course
// by a wander drawn from the cosmetic stream, and every step's cross-section is written into the screen
// at once; the caller's redraw of the battlefield takes it away again.
//
// Game thread only. The wander never touches the rule stream, so a beam can never change a battle.
#pragma once

#include <cstdint>

class Bitmap16Bit;
struct type_battle_stack;

// Colour schemes of a beam.
enum : int32_t { BEAM_GREEN = 302, BEAM_WHITE = 304, BEAM_LIGHTNING = 305 };

// The 16-bit colour of a cross-section pixel at a distance (0 at the edge, growing towards the middle)
// from the nearer end: white and green have five shades, lightning six; a larger distance takes the
// innermost shade and a negative one the edge's. An unknown kind draws as white.
uint16_t BeamColour(int32_t kind, int index);

struct type_beam {
  // Start and target are clamped into the battlefield (0..799 x 0..555); the record is then steered once.
  void Init(int fromX, int fromY, int toX, int toY, int fromWidth, int toWidth, int32_t beamKind,
            int lowWander, int highWander, int steps, bool wanderAlways);
  // Width, cross-section and heading from the head's position; the wander, when there is one.
  void Steer();
  // Advances the head by n one-pixel steps, writing each step's cross-section into target at the screen
  // x offset (null: nothing is drawn), and tests arrival after every step.
  void Advance(int n, Bitmap16Bit* target, int screenOffsetX);

  int32_t startX = 0, startY = 0;
  int32_t targetX = 0, targetY = 0;
  int32_t width = 1;
  int32_t kind = BEAM_WHITE;
  int32_t stepsPerFrame = 1;
  float positionX = 0, positionY = 0;
  int32_t headX = 0, headY = 0;
  bool crosswise = false;
  float heading = 0;
  bool done = false;
  bool near = false;
  int32_t closest = 0;
  int32_t offsetFrom = 0, offsetTo = 0;
  int32_t startWidth = 1, endWidth = 1;
  int32_t totalDistance = 0;
  int32_t wanderLow = 0, wanderHigh = 0;
  float progress = 0;
  bool alwaysWander = false;
  // Steps taken by this beam; a beam that somehow never arrives ends after four times its distance plus
  // 200 steps.
  int32_t stepsTaken = 0;
};

// The wander bounds of a beam going from fromX to toX: negated for a leftward beam, so that it curls
// the other way, and put in order.
void BeamWanderForDirection(int fromX, int toX, int& low, int& high);

// The step cap of a beam of a total distance.
int BeamStepCap(int totalDistance);

// The beam shot of a creature with flag 0x800 from its launch point to its aim point: after a short
// pause, a green beam for kind 35 and a white one otherwise, 5 pixels wide narrowing to 4, straight, and
// the shooting group played on to its end. Nothing while the battle is not on screen.
void PlayBeamShot(type_battle_stack& shooter, int fromX, int fromY, int toX, int toY);
// The same from the shooter's launch point (its missile origin toward the aim) to the target's body: its
// hex position (22 pixels toward its second hex for a two-hex stack) raised by half its body height.
// The shot's drawing calls it for a shooter with flag 0x800 in place of a missile.
void PlayBeamShotAt(type_battle_stack& shooter, const type_battle_stack& target);
// The beam shot's colour scheme and steps per frame for a shooter's kind and the distance.
int32_t BeamShotKind(int creatureKind);
int BeamShotSteps(int fromX, int fromY, int toX, int toY);
