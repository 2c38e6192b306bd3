/*
 * Numbers objects from 1 upwards and marks their shared token dead on destruction.
 */
#include "engine/runtime/ref.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : _instanceId(g_nextInstanceId++), _token(std::make_shared<LifeToken>()) {}

Object::~Object() { _token->alive = false; }

} // namespace engine
