// The sections a built-in level is laid out from. Each starts at the layout's
// cursor in the mode the section before left, places its rows on the beat
// grid and moves the cursor past itself, leaving the avatar on the floor.
#pragma once

#include "apps/tools/level-designer/LevelLayout.h"

namespace designer {

// Cube sections.
void CubeJumps(LevelLayout& L, int bars);       // spikes, doubles and small spikes on the beat
void BlockStairs(LevelLayout& L, int steps);    // stairs of stacked blocks, up then off the top
void PadLaunches(LevelLayout& L, int count);    // jump pads over spike pits
void OrbPits(LevelLayout& L, int count);        // long spike pits bridged by a jump orb
void GravityRun(LevelLayout& L, int bars);      // upside-down under a ceiling of spikes
void MiniRun(LevelLayout& L, int bars);         // small size through low gaps and small spikes
// Flying sections: a portal in, a corridor, a funnel and a cube portal out.
void RocketCorridor(LevelLayout& L, int bars);  // gates of stacked blocks
void WaveZigZag(LevelLayout& L, int bars, bool small);  // gates on a 45-degree zig-zag
void UfoHops(LevelLayout& L, int bars);         // gates to hop through
void HedronTunnel(LevelLayout& L, int bars);    // a tunnel open to the camera: floor, wall, ceiling
// A speed portal (25, 26 or 27) and a short run.
void SpeedChange(LevelLayout& L, int portal);
// A bar without obstacles.
void Rest(LevelLayout& L, double beats);

}  // namespace designer
