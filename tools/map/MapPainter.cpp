/*
 * Turns the world's island prefabs into top-down pictures. readIslandGroup finds the islands and
 * has readIsland measure each one; the painters then only read that group. paintView colours
 * ground and scenery for one View, while the overlay, padlock and aircraft marker fill their
 * pixels directly. Every painter works at twice the wanted side and ends in downsample. In the
 * world views +z is north and lies at the top, so rows count against z.
 */
#include "MapPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Rendering.h"

namespace map_pictures {

using platform::Color;
using platform::Image;
using platform::Vector2;
using platform::Vector3;

// The pointer leads into `islands`, so it holds only until that vector changes. An island the
// world does not place gives null.
const IslandOnMap* IslandGroup::find(Islands island) const {
    for (const IslandOnMap& i : islands) {
        if (i.island == island) return &i;
    }
    return nullptr;
}

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, zero when the three are in line. With o (0,0), a (1,0) and b (0,1) it is 1.
float cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; counter-clockwise, without repeated points.
std::vector<Vector2> convexHull(std::vector<Vector2> points) {
    // Both chains below rely on this order, by x and then by y.
    std::sort(points.begin(), points.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    // Each chain can hold nearly all the points before the pops, so twice their number is room
    // enough.
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    // The lower chain, left to right. A point that makes no left turn is popped, and since zero
    // counts as no turn, repeated points and points along an edge go too.
    for (const Vector2& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // The upper chain, right to left from the last point but one. The bound t keeps it from
    // popping the finished lower chain. The test comes before the decrement, so the unsigned i can
    // reach 0 and stop.
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The upper chain ends on the point the lower one began with, so the last entry is dropped.
    // Points all in one line leave just two, which readIsland discards.
    hull.resize(k - 1);
    return hull;
}

// Relies on the counter-clockwise order convexHull gives: p is inside when it lies right of no
// edge. A point on an edge counts as inside.
bool insideHull(const std::vector<Vector2>& hull, Vector2 p) {
    if (hull.size() < 3) return false;
    for (size_t i = 0; i < hull.size(); ++i) {
        if (cross(hull[i], hull[(i + 1) % hull.size()], p) < 0.0f) return false;
    }
    return true;
}

// The points of a shape's surface that bound its outline from above, in its local metres.
std::vector<Vector3> outlinePoints(platform::MeshShape shape, const Vector3& size) {
    // `size` is the full extent, so the shape reaches h to either side of its centre.
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> out;
    const bool round = shape == platform::MeshShape::Cylinder || shape == platform::MeshShape::Cone ||
                       shape == platform::MeshShape::Sphere || shape == platform::MeshShape::Capsule;
    // Everything that is not round is bounded by the eight corners of its box, which stay right
    // however the object is turned.
    if (!round) {
        for (float x : {-h.x, h.x})
            for (float y : {-h.y, h.y})
                for (float z : {-h.z, h.z}) out.push_back({x, y, z});
        return out;
    }
    constexpr int kSteps = 20;
    // Twenty points, 18 degrees apart. Halfway between two of them the outline falls short of the
    // true circle by about 1.2% of the radius.
    for (int i = 0; i < kSteps; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSteps;
        const float x = std::cos(a) * h.x, z = std::sin(a) * h.z;
        // A cone's tip is one point on its axis: the base circle bounds it.
        if (shape == platform::MeshShape::Sphere) {
            out.push_back({x, 0.0f, z});
        } else {
            out.push_back({x, -h.y, z});
            if (shape != platform::MeshShape::Cone) out.push_back({x, h.y, z});
        }
    }
    // The two ends of the axis. For an upright sphere or cone no other point reaches h.y, so
    // without them the piece's top, and with it its shadow and paint order, would come out too
    // low.
    out.push_back({0.0f, h.y, 0.0f});
    out.push_back({0.0f, -h.y, 0.0f});
    return out;
}

// Expects `prefab` and `root` to be filled in already, and adds the terrains, their bounds and the
// scenery from a temporary instance of the prefab.
void readIsland(IslandOnMap& island) {
    const auto prefab = platform::Resources::load<platform::Prefab>("Islands/" + island.prefab);
    if (!prefab) throw std::runtime_error("the island prefab Islands/" + island.prefab + " cannot be read");
    // Building it at the island's own place makes the transforms read below world coordinates,
    // with nothing left to add.
    platform::GameObject* root = platform::instantiate(*prefab, island.root, platform::math::identity);
    if (!root) throw std::runtime_error("the island prefab Islands/" + island.prefab + " builds nothing");

    std::vector<ProceduralTerrain*> terrains;
    root->getComponentsInChildren(terrains, false);
    for (const ProceduralTerrain* terrain : terrains) {
        // Copies just the TerrainShape part of the component, so the heights can still be asked
        // for after the instance is destroyed.
        PlacedTerrain placed{static_cast<const TerrainShape&>(*terrain), terrain->transform().position()};
        island.terrains.push_back(placed);
    }
    if (island.terrains.empty()) throw std::runtime_error("the island prefab Islands/" + island.prefab + " has no terrain");
    // The bounds start inside out, so the first terrain sets all four.
    island.minX = island.minZ = 1e9f;
    island.maxX = island.maxZ = -1e9f;
    for (const PlacedTerrain& t : island.terrains) {
        island.minX = std::min(island.minX, t.corner.x);
        island.minZ = std::min(island.minZ, t.corner.z);
        // `corner` is the terrain's lowest x and z: a corner at -500 with size 1000 covers -500 to
        // 500.
        island.maxX = std::max(island.maxX, t.corner.x + t.shape.size);
        island.maxZ = std::max(island.maxZ, t.corner.z + t.shape.size);
    }

    std::vector<platform::MeshRenderer*> meshes;
    root->getComponentsInChildren(meshes, false);
    for (const platform::MeshRenderer* mesh : meshes) {
        // A ring's convex outline is a full disc: the surf and shallows around a coast would
        // paint the sea between them over the whole island, clipped to its square.
        if (!mesh->enabled() || mesh->shape == platform::MeshShape::Torus) continue;
        Footprint print;
        std::vector<Vector2> ground;
        print.top = -1e9f;
        for (const Vector3& p : outlinePoints(mesh->shape, mesh->size)) {
            const Vector3 w = mesh->transform().transformPoint(p);
            // From here on a Vector2 holds world z in its y.
            ground.push_back({w.x, w.z});
            print.top = std::max(print.top, w.y);
        }
        print.hull = convexHull(ground);
        print.color = mesh->material ? mesh->material->color : Color{0.6f, 0.6f, 0.6f, 1.0f};
        // A flat piece standing on edge covers no ground: its hull has fewer than three points and
        // it is left out.
        if (print.hull.size() >= 3) island.scenery.push_back(std::move(print));
    }
    // Lower pieces first, so a roof paints over the street it stands on.
    std::stable_sort(island.scenery.begin(), island.scenery.end(),
                     [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
    // The island now holds copies only, so nothing in it refers to the objects destroyed here.
    platform::destroy(root);
}

// The clamp lets callers pass t beyond 0 to 1, as landColor does for ground above 240 m, which
// stays plain snow.
Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A window onto the world, painted at twice its pixels and then averaged down, so coasts and
// roofs have soft edges.
struct View {
    float minX, maxZ;   // world point at the top left corner
    float metres;       // world metres per (fine) pixel
    int width, height;  // fine pixels
    // The half takes the pixel's centre. With minX -1000, maxZ 1000 and 1 m per pixel, pixel (0,
    // 0) is x -999.5, z 999.5. The result's y is world z.
    Vector2 world(int px, int py) const {
        return {minX + (static_cast<float>(px) + 0.5f) * metres, maxZ - (static_cast<float>(py) + 0.5f) * metres};
    }
};

// The height where no terrain lies, and the lowest groundAt returns. It must stay below -8, where
// seaColor reaches its deepest shade, or the edges of the terrains would show in the sea.
constexpr float kOpenSea = -30.0f;

// Where terrains overlap the highest one wins, so the order of islands and terrains does not
// matter.
float groundAt(const IslandGroup& group, float x, float z) {
    float h = kOpenSea;
    for (const IslandOnMap& island : group.islands) {
        if (x < island.minX || x > island.maxX || z < island.minZ || z > island.maxZ) continue;
        for (const PlacedTerrain& t : island.terrains) {
            const float lx = x - t.corner.x, lz = z - t.corner.z;
            if (lx < 0.0f || lz < 0.0f || lx > t.shape.size || lz > t.shape.size) continue;
            // heightAt is asked with coordinates from the terrain's middle, while lx and lz count
            // from its corner: for size 1000, lx 0 becomes -500.
            const float half = 0.5f * t.shape.size;
            h = std::max(h, t.shape.heightAt(lx - half, lz - half));
        }
    }
    return h;
}

Color seaColor(float h) {
    const Color deep{0.07f, 0.19f, 0.36f, 1.0f}, shallow{0.17f, 0.50f, 0.60f, 1.0f};
    // Deeper than 8 m is open sea: the terrains' own sea floors then meet it without a seam.
    const float t = std::clamp(1.0f + h / 8.0f, 0.0f, 1.0f);
    // Squaring keeps the bright shallows close to the shore: at -4 m t is 0.5, and only a quarter
    // of the shallow colour is mixed in.
    return mix(deep, shallow, t * t);
}

// Each band ends in the colour the next one starts with, so no contour line shows at 20, 60 or 160
// m. Ground at 40 m is half dark grass, half rock.
Color landColor(float h) {
    const Color grass{0.42f, 0.60f, 0.31f, 1.0f}, darkGrass{0.29f, 0.47f, 0.25f, 1.0f};
    const Color rock{0.47f, 0.43f, 0.36f, 1.0f}, stone{0.62f, 0.61f, 0.60f, 1.0f}, snow{0.94f, 0.94f, 0.96f, 1.0f};
    if (h < 20.0f) return mix(grass, darkGrass, h / 20.0f);
    if (h < 60.0f) return mix(darkGrass, rock, (h - 20.0f) / 40.0f);
    if (h < 160.0f) return mix(rock, stone, (h - 60.0f) / 100.0f);
    return mix(stone, snow, (h - 160.0f) / 80.0f);
}

struct Painted {
    std::vector<Color> pixels;
    std::vector<float> heights;  // the ground's, for the coast
    View view;
};

// The ground, lit from the north-west, and the scenery over it with its shadows.
Painted paintView(const IslandGroup& group, const View& view) {
    // The heights are filled in for the whole view before any colour, and go out with the pixels
    // so paintGroup can tell sea from land without sampling again.
    Painted out{std::vector<Color>(static_cast<size_t>(view.width) * view.height),
                std::vector<float>(static_cast<size_t>(view.width) * view.height), view};
    for (int py = 0; py < view.height; ++py) {
        for (int px = 0; px < view.width; ++px) {
            const Vector2 w = view.world(px, py);
            out.heights[static_cast<size_t>(py) * view.width + px] = groundAt(group, w.x, w.y);
        }
    }
    // Slopes are measured over twice this step, so over 4 m at least, even when a pixel covers
    // less ground.
    const float step = std::max(view.metres, 2.0f);
    const Vector3 light = glm::normalize(Vector3{-1.0f, 1.6f, 1.0f});
    // Level ground has the normal (0, 1, 0), so its dot product with the light is light.y.
    // Dividing by that gives level ground a shade of exactly 1 and leaves its colour unchanged.
    const float flat = light.y;
    for (int py = 0; py < view.height; ++py) {
        for (int px = 0; px < view.width; ++px) {
            const size_t i = static_cast<size_t>(py) * view.width + px;
            const float h = out.heights[i];
            const Vector2 w = view.world(px, py);
            if (h <= 0.0f) {
                out.pixels[i] = seaColor(h);
                continue;
            }
            const float dx = groundAt(group, w.x + step, w.y) - groundAt(group, w.x - step, w.y);
            const float dz = groundAt(group, w.x, w.y + step) - groundAt(group, w.x, w.y - step);
            // The upward normal of the height field, from the height differences across 2 * step.
            // With step 2 and ground rising 4 m eastwards, it leans west at 45 degrees, towards
            // the light; shade is then about 1.15 and the colour is scaled by about 1.11.
            const Vector3 normal = glm::normalize(Vector3{-dx, 2.0f * step, -dz});
            const float shade = std::clamp(glm::dot(normal, light) / flat, 0.35f, 1.35f);
            Color c = landColor(h);
            // The last metre above the water is beach.
            if (h < 1.0f) c = mix({0.86f, 0.80f, 0.60f, 1.0f}, c, h);
            // The fixed quarter keeps slopes turned away from the light readable: with shade
            // clamped to 0.35 to 1.35, the factor runs from about 0.51 to 1.26.
            out.pixels[i] = scaled(c, 0.25f + 0.75f * shade);
        }
    }
    // An island's pieces come lowest first and each one is finished before the next, so a tall
    // block's shadow darkens the lower roofs already painted, and its own roof then covers what
    // lies beneath.
    for (const IslandOnMap& island : group.islands) {
        for (const Footprint& piece : island.scenery) {
            // Measured from 1 m above sea level, not from the ground under the piece. A top at 21
            // m gives a rise of 20 and a shadow moved 9 m east and 9 m south.
            const float rise = std::max(piece.top - 1.0f, 0.0f);
            // The sun stands in the north-west: shadows fall to the south-east.
            const Vector2 shadow{0.45f * rise, -0.45f * rise};
            // The box around the hull and its shadow together, so that only pixels which could be
            // touched are tested against the hull.
            float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
            for (const Vector2& p : piece.hull) {
                minX = std::min({minX, p.x, p.x + shadow.x});
                maxX = std::max({maxX, p.x, p.x + shadow.x});
                minZ = std::min({minZ, p.y, p.y + shadow.y});
                maxZ = std::max({maxZ, p.y, p.y + shadow.y});
            }
            const int x0 = std::max(0, static_cast<int>(std::floor((minX - view.minX) / view.metres)));
            const int x1 = std::min(view.width - 1, static_cast<int>(std::ceil((maxX - view.minX) / view.metres)));
            // Rows count down from the north edge, so the largest z gives the first row.
            const int y0 = std::max(0, static_cast<int>(std::floor((view.maxZ - maxZ) / view.metres)));
            const int y1 = std::min(view.height - 1, static_cast<int>(std::ceil((view.maxZ - minZ) / view.metres)));
            // A piece wholly outside the view ends up with an empty range after the clamping.
            if (x0 > x1 || y0 > y1) continue;
            for (int py = y0; py <= y1; ++py) {
                for (int px = x0; px <= x1; ++px) {
                    const Vector2 w = view.world(px, py);
                    // The shadow is the hull moved by `shadow`, so a pixel lies in it when
                    // stepping back by that much lands inside the hull. Pixels under the piece
                    // itself are left to the roof pass.
                    if (rise > 0.5f && !insideHull(piece.hull, w) && insideHull(piece.hull, w - shadow)) {
                        Color& c = out.pixels[static_cast<size_t>(py) * view.width + px];
                        c = scaled(c, 0.72f);
                    }
                }
            }
            // Taller roofs catch a little more light, so blocks read apart from the street.
            const Color roof = scaled(piece.color, 0.92f + std::min(rise, 80.0f) * 0.002f);
            for (int py = y0; py <= y1; ++py) {
                for (int px = x0; px <= x1; ++px) {
                    if (insideHull(piece.hull, view.world(px, py))) out.pixels[static_cast<size_t>(py) * view.width + px] = roof;
                }
            }
        }
    }
    return out;
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Averages 2x2 fine pixels into one.
Image downsample(const std::vector<Color>& fine, int fineWidth, int fineHeight) {
    // Expects even sides, which the painters ensure by doubling; an odd last row or column would
    // be dropped.
    Image image;
    image.width = fineWidth / 2;
    image.height = fineHeight / 2;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Color sum{0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const Color c = fine[static_cast<size_t>(2 * y + dy) * fineWidth + 2 * x + dx];
                    // Colours are averaged by their weight, so a clear pixel lends no colour.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // Four clear pixels sum to zero weight; dividing by 1 instead gives clear black rather
            // than a division by zero.
            const float a = sum.a > 0.0f ? sum.a : 1.0f;
            p[0] = byte(sum.r / a);
            p[1] = byte(sum.g / a);
            p[2] = byte(sum.b / a);
            // Alpha is a plain average. Two opaque and two clear pixels keep the full colour of
            // the opaque ones with alpha 128, which gives the soft edge.
            p[3] = byte(sum.a / 4.0f);
        }
    }
    return image;
}

// A square around the middle of the island's bounds, as wide as the longer side. An island of 2000
// by 1000 m gets 500 m of extra ground on both short sides.
View islandView(const IslandOnMap& island, int fineSide) {
    const float side = std::max(island.maxX - island.minX, island.maxZ - island.minZ);
    const float cx = 0.5f * (island.minX + island.maxX), cz = 0.5f * (island.minZ + island.maxZ);
    return {cx - 0.5f * side, cz + 0.5f * side, side / static_cast<float>(fineSide), fineSide, fineSide};
}

// Looks through a square of 2 * reach + 1 pixels a side. Pixels beyond the picture are skipped,
// not taken for sea, so land cut off by the edge gets no coast line there.
bool nearSea(const std::vector<float>& heights, int width, int height, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            if (heights[static_cast<size_t>(ny) * width + nx] <= 0.0f) return true;
        }
    }
    return false;
}

// Diagonal stripes, since x + y is constant along them, filling a third of the period: for period
// 24, sums 0 to 7 are stripe and 8 to 23 are not. The second modulo keeps negative sums in range.
bool hatched(int x, int y, int period) { return ((x + y) % period + period) % period < period / 3; }

// The weights add up to 1, so brightness from 0 to 1 is squeezed into roughly 0.22 to 0.76. Dark
// and light ground stay distinct, with a slight blue cast.
Color grey(Color c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {0.22f + 0.5f * l, 0.23f + 0.5f * l, 0.26f + 0.5f * l, c.a};
}

}  // namespace

// Reads the world prefab as data, without building it, and builds only the islands it finds there.
IslandGroup readIslandGroup() {
    const platform::ContentFile world =
        platform::parseContentFile(platform::resourceFile("World/World"), "World/World");
    IslandGroup group;
    // The pointers lead into `world`, which must stay alive and unchanged while the stack is
    // worked off.
    std::vector<std::pair<const platform::ObjectDesc*, Vector3>> pending;
    for (const platform::ObjectDesc& root : world.roots) pending.push_back({&root, root.position});
    while (!pending.empty()) {
        // Takes a copy of the entry, because pop_back and the pushes below would leave a reference
        // dangling.
        const auto [object, position] = pending.back();
        pending.pop_back();
        IslandOnMap island;
        bool isIsland = false, streamed = false;
        for (const platform::ComponentDesc& c : object->components) {
            if (!c.info) continue;
            if (c.info->name() == "IslandLoaderScript" && c.fields.contains("island")) {
                const auto which = platform::parseEnum<Islands>(c.fields["island"].asString());
                if (which) {
                    island.island = *which;
                    isIsland = true;
                }
            }
            if (c.info->name() == "ObjectLoader" && c.fields.contains("prefabName")) {
                island.prefab = c.fields["prefabName"].asString();
                streamed = !island.prefab.empty();
            }
        }
        // Both components have to sit on the same object: one says which island it is, the other
        // which prefab holds it.
        if (isIsland && streamed) {
            island.root = position;
            group.islands.push_back(std::move(island));
        }
        // World positions are found by adding up local ones; a parent's rotation or scale does not
        // enter, so the islands' parents must have neither.
        for (const platform::ObjectDesc& child : object->children) pending.push_back({&child, position + child.position});
    }
    if (group.islands.empty()) throw std::runtime_error("World/World places no island");
    // The stack yields the islands in an order that depends on the tree. Sorting by enum value
    // gives lists and pictures a fixed order.
    std::sort(group.islands.begin(), group.islands.end(),
              [](const IslandOnMap& a, const IslandOnMap& b) { return a.island < b.island; });
    // The farthest any terrain edge gets from the origin, on either axis, because the map is
    // centred there. With 3150 m the sum below is 3450, which rounds up to a half extent of 3500
    // m.
    float reach = 0.0f;
    for (IslandOnMap& island : group.islands) {
        readIsland(island);
        reach = std::max({reach, std::fabs(island.minX), std::fabs(island.maxX), std::fabs(island.minZ),
                          std::fabs(island.maxZ)});
    }
    // Some open sea around the outermost coast, in whole half kilometres so the scale is round.
    group.halfExtent = std::ceil((reach + 300.0f) / 500.0f) * 500.0f;
    return group;
}

// Pixels per world metre: 1024 pixels across a half extent of 3500 m give about 0.146.
float mapPixelsPerMetre(const IslandGroup& group, int mapSide) {
    return static_cast<float>(mapSide) / (2.0f * group.halfExtent);
}

Image paintGroup(const IslandGroup& group, int side) {
    const int fine = side * 2;
    const View view{-group.halfExtent, group.halfExtent, 2.0f * group.halfExtent / static_cast<float>(fine), fine, fine};
    Painted painted = paintView(group, view);
    // A faint kilometre grid over the sea helps judge distances.
    for (int py = 0; py < fine; ++py) {
        for (int px = 0; px < fine; ++px) {
            const size_t i = static_cast<size_t>(py) * fine + px;
            if (painted.heights[i] > 0.0f) continue;
            const Vector2 w = view.world(px, py);
            // std::remainder gives the signed distance to the nearest multiple of 1000, so lines
            // fall on whole kilometres either side of the origin. The limit of 0.75 pixel each way
            // keeps a line one or two fine pixels wide.
            const float gx = std::fabs(std::remainder(w.x, 1000.0f)), gz = std::fabs(std::remainder(w.y, 1000.0f));
            if (gx < view.metres * 0.75f || gz < view.metres * 0.75f) painted.pixels[i] = mix(painted.pixels[i], {1, 1, 1, 1}, 0.07f);
        }
    }
    return downsample(painted.pixels, fine, fine);
}

Image paintIsland(const IslandGroup& group, const IslandOnMap& island, int side, bool locked) {
    const int fine = side * 2;
    Painted painted = paintView(group, islandView(island, fine));
    if (locked) {
        for (int py = 0; py < fine; ++py) {
            for (int px = 0; px < fine; ++px) {
                Color& c = painted.pixels[static_cast<size_t>(py) * fine + px];
                c = grey(c);
                // The stripes are counted in picture pixels, not metres, so they look equally wide
                // on a large and a small island.
                if (hatched(px, py, 24)) c = scaled(c, 0.82f);
            }
        }
    }
    return downsample(painted.pixels, fine, fine);
}

// Uses the ground heights alone, without scenery. Sea pixels keep alpha 0, so the group picture
// shows through there.
Image paintLockedOverlay(const IslandGroup& group, const IslandOnMap& island, int mapSide) {
    // The overlay's pixels line up with the group picture's: the same scale, the island's square.
    const float perMetre = mapPixelsPerMetre(group, mapSide);
    // Rounded to whole pixels: 2000 m at 0.146 pixels per metre is 293.
    const int side = static_cast<int>(std::lround(std::max(island.maxX - island.minX, island.maxZ - island.minZ) * perMetre));
    const int fine = side * 2;
    const View view = islandView(island, fine);
    std::vector<float> heights(static_cast<size_t>(fine) * fine);
    for (int py = 0; py < fine; ++py) {
        for (int px = 0; px < fine; ++px) {
            const Vector2 w = view.world(px, py);
            heights[static_cast<size_t>(py) * fine + px] = groundAt(group, w.x, w.y);
        }
    }
    std::vector<Color> pixels(heights.size(), Color{0, 0, 0, 0});
    for (int py = 0; py < fine; ++py) {
        for (int px = 0; px < fine; ++px) {
            const size_t i = static_cast<size_t>(py) * fine + px;
            if (heights[i] <= 0.0f) continue;
            // Only land pixels get this far, so the coast line lies on the land side. A reach of 3
            // fine pixels makes it about one and a half pixels wide in the finished picture.
            if (nearSea(heights, fine, fine, px, py, 3)) {
                pixels[i] = {0.97f, 0.82f, 0.45f, 1.0f};
            } else {
                pixels[i] = hatched(px, py, 12) ? Color{0.36f, 0.38f, 0.43f, 0.9f} : Color{0.50f, 0.52f, 0.56f, 0.82f};
            }
        }
    }
    return downsample(pixels, fine, fine);
}

Image paintLock(int side) {
    const int fine = side * 2;
    std::vector<Color> pixels(static_cast<size_t>(fine) * fine, Color{0, 0, 0, 0});
    const float s = static_cast<float>(fine);
    const Color body{0.98f, 0.80f, 0.30f, 1.0f}, edge{0.25f, 0.18f, 0.05f, 1.0f};
    for (int py = 0; py < fine; ++py) {
        for (int px = 0; px < fine; ++px) {
            // Positions run from 0 to 1 with y downwards, so the drawing keeps its proportions at
            // any side.
            const float x = (static_cast<float>(px) + 0.5f) / s, y = (static_cast<float>(py) + 0.5f) / s;
            Color& c = pixels[static_cast<size_t>(py) * fine + px];
            // The shackle: a ring's upper half above the body.
            const float r = std::hypot(x - 0.5f, y - 0.42f);
            // The ring goes down to 0.46 while the body starts at 0.44. The body is painted
            // afterwards and covers the overlap, so no gap shows between them.
            if (y < 0.46f && r > 0.17f && r < 0.27f) c = r < 0.19f || r > 0.25f ? edge : Color{0.85f, 0.87f, 0.9f, 1.0f};
            // The body, with a keyhole.
            if (x > 0.2f && x < 0.8f && y > 0.44f && y < 0.9f) {
                const bool rim = x < 0.24f || x > 0.76f || y < 0.48f || y > 0.86f;
                c = rim ? edge : body;
                // The keyhole is a disc of radius 0.06 with a slot 0.05 wide running down from its
                // centre.
                if (std::hypot(x - 0.5f, y - 0.62f) < 0.06f || (std::fabs(x - 0.5f) < 0.025f && y > 0.62f && y < 0.76f)) c = edge;
            }
        }
    }
    return downsample(pixels, fine, fine);
}

Image paintAircraft(int side) {
    const int fine = side * 2;
    std::vector<Color> pixels(static_cast<size_t>(fine) * fine, Color{0, 0, 0, 0});
    const float s = static_cast<float>(fine);
    // An arrowhead pointing up, white with a dark rim so it reads over sea and land.
    const std::vector<Vector2> outer{{0.5f, 0.04f}, {0.92f, 0.92f}, {0.5f, 0.70f}, {0.08f, 0.92f}};
    const std::vector<Vector2> inner{{0.5f, 0.16f}, {0.80f, 0.80f}, {0.5f, 0.62f}, {0.20f, 0.80f}};
    const auto inside = [](const std::vector<Vector2>& poly, Vector2 p) {
        // The arrow is not convex; test its two convex halves.
        const std::vector<Vector2> left{poly[0], poly[2], poly[3]}, right{poly[0], poly[1], poly[2]};
        const auto in = [&p](const std::vector<Vector2>& t) {
            const float a = cross(t[0], t[1], p), b = cross(t[1], t[2], p), c = cross(t[2], t[0], p);
            // Accepts either sign, so the winding of the points does not matter. Zero counts as
            // inside, which leaves no seam where the halves meet.
            return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
        };
        return in(left) || in(right);
    };
    for (int py = 0; py < fine; ++py) {
        for (int px = 0; px < fine; ++px) {
            const Vector2 p{(static_cast<float>(px) + 0.5f) / s, (static_cast<float>(py) + 0.5f) / s};
            Color& c = pixels[static_cast<size_t>(py) * fine + px];
            // The dark arrow goes first and the smaller orange one over it; what stays uncovered
            // is the rim.
            if (inside(outer, p)) c = {0.10f, 0.10f, 0.12f, 1.0f};
            if (inside(inner, p)) c = {1.0f, 0.55f, 0.12f, 1.0f};
        }
    }
    return downsample(pixels, fine, fine);
}

// File names come from the enum names, so renaming an island's enumerator moves its pictures. Each
// island adds three to the three shared ones: four islands make 15.
std::vector<Picture> allPictures(const IslandGroup& group) {
    std::vector<Picture> out;
    out.push_back({"UI/Textures/Map/IslandGroup.png", paintGroup(group)});
    for (const IslandOnMap& island : group.islands) {
        const std::string name(platform::enumName(island.island));
        out.push_back({"UI/Textures/Map/" + name + ".png", paintIsland(group, island, kPanelSide, false)});
        out.push_back({"UI/Textures/Map/" + name + "Locked.png", paintIsland(group, island, kPanelSide, true)});
        out.push_back({"UI/Textures/Map/" + name + "Outline.png", paintLockedOverlay(group, island)});
    }
    out.push_back({"UI/Textures/Map/Lock.png", paintLock(64)});
    out.push_back({"UI/Textures/Map/Aircraft.png", paintAircraft(48)});
    return out;
}

}  // namespace map_pictures
