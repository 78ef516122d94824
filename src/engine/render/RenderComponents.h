#pragma once
// Registers the engine's drawing components with their members by name, for scene
// descriptions and property animations: "Sprite", "TextSprite", "AnimatedSprite", "Camera".

namespace engine {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
