/*
 * Turns the hierarchy under a PatrulPoints into way-point lists nested by station and enemy, plus
 * two flat flag lists that run on across stations.
 */
#include "game/path/patrul_points.h"

namespace Zentrik {

const std::vector<std::vector<PatrulPoints::Route>>& PatrulPoints::GetPointsPatrul() {
    FindSpawns();
    return _pointsPatruls;
}

void PatrulPoints::FindSpawns() {
    const engine::Transform* root = transform();
    if (root->childCount() == 0) return;
    _pointsPatruls.clear();
    _loop.clear();
    _agree.clear();
    for (const engine::Transform* station : root->children()) {
        auto& routes = _pointsPatruls.emplace_back();
        for (const engine::Transform* enemy : station->children()) {
            const auto* flags = enemy->gameObject()->GetComponent<PatrulLoop>();
            // Both flag lists get an entry even without a PatrulLoop, which keeps them aligned:
            // after 2 enemies at station 0, the first enemy of station 1 has index 2.
            _loop.push_back(flags ? flags->loop : false);
            _agree.push_back(flags ? flags->aggre : true);
            auto& route = routes.emplace_back();
            for (engine::Transform* point : enemy->children()) route.emplace_back(point);
        }
    }
}

} // namespace Zentrik
