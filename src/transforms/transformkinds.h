#pragma once

class TransformRegistry;

// Registers every transform kind of the program, and the steps that must run
// before the first prototype is made. main calls it once at start-up.
void registerTransformKinds(TransformRegistry &registry);
