#pragma once
// The stage a scene is seen on: its camera and, for the scenes that drive, the
// follow camera the player drives with. Scene builders call these instead of
// building their own.

namespace game {
class SmoothFollowCamera;
}

namespace scenes {

// The main camera of a drive, with the audio listener, behind and above the
// active player vehicle as the drive follows it; the tools that drive a
// vehicle use it too, so they show what the player sees. farClipPlane: how far
// it sees, metres.
game::SmoothFollowCamera* DriveCamera(float farClipPlane);

}  // namespace scenes
