#pragma once
// The interface's icons, drawn from vector shapes (vector_shape.hpp) in a
// unit box: each made once and shared. Shown by a ShapeImage in any colour.
#include <memory>

#include "engine/ui/vector_shape.hpp"

namespace engine::ui::icons {

using Icon = std::shared_ptr<const VectorShape>;

Icon Gas();        // a tall ribbed pedal on its floor hinge
Icon Brake();      // a drum between two curved shoes: the brake sign
Icon Handbrake();  // a raised lever on its pivot
Icon Pause();      // two bars
Icon Play();       // a triangle pointing right
Icon Lights();     // a headlamp with its beams
Icon Camera();     // a camera body and lens
Icon SoundOn();    // a speaker with waves
Icon SoundOff();   // a speaker struck through
Icon Share();      // three joined dots
Icon Left();       // a filled arrowhead pointing left
Icon Right();      // pointing right
Icon Back();       // a chevron pointing left
Icon Steering();   // a steering wheel (rim, three spokes, hub): the control scheme, the wheel control
Icon Stick();      // a ring with four arrowheads: a joystick's base, the joystick scheme
Icon Arrows();     // a left and a right arrowhead: the steering buttons' scheme
Icon Tilt();       // a phone held sideways, tipped, rocking: the tilt scheme
Icon Spring();     // a coil between two plates: the suspension
Icon Restart();    // a circular arrow
Icon Home();       // a house
Icon Next();       // a chevron pointing right, doubled
Icon Star();       // five points: rating
Icon Gear();       // a toothed wheel: settings
Icon Shield();     // a shield: privacy
Icon Bird();       // a bird in flight
Icon Wind();       // three curling gusts
Icon Recover();    // an arrow rising off the ground line: back on the wheels
Icon Quit();       // an arrow leaving through an open door: the game closes
Icon Map();        // a folded map: the route map
Icon Down();       // a chevron pointing down: a list that opens

}  // namespace engine::ui::icons
