#pragma once
// The two start-up stages and the steps of the second one.

namespace frame {

// Stage one, in the launch frame: the loading scene, the game state, the saved game and the
// handlers of the cloud, the store and the platform's events, and the experiment request.
void init_stage_one();
// Stage two, inside the booting task (its steps may suspend it): fonts, sound settings,
// precaching, adverts, the controller pointer and the physics defaults.
void init_stage_two();
void init_fonts();
void init_sound();
void init_precache();
void init_virtualmouse();

}  // namespace frame
