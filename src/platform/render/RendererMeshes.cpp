#include "platform/render/RendererMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = kShapeSegments;

class Builder {
public:
    explicit Builder(MeshData& mesh, int segments = kSegments) : segments(std::max(segments, 3)), mesh_(mesh) {}
    // Sides of a round shape.
    const int segments;

    uint32_t vertex(Vector3 p, Vector3 n) {
        n = glm::normalize(n);
        mesh_.vertices.insert(mesh_.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<uint32_t>(mesh_.vertexCount() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }
    // A flat four-cornered face, corners in order around it.
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        const uint32_t i = vertex(a, n), j = vertex(b, n), k = vertex(c, n), l = vertex(d, n);
        triangle(i, j, k);
        triangle(i, k, l);
    }
    // A grid of rows x columns vertices already added from `first`, rows joined to the next.
    void band(uint32_t first, int rows, int columns) {
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                const uint32_t a = first + static_cast<uint32_t>(r * columns + c);
                const uint32_t b = a + 1, d = a + static_cast<uint32_t>(columns), e = d + 1;
                triangle(a, b, e);
                triangle(a, e, d);
            }
        }
    }
    uint32_t next() const { return static_cast<uint32_t>(mesh_.vertexCount()); }

private:
    MeshData& mesh_;
};

void box(Builder& b) {
    const float h = 0.5f;
    b.quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    b.quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    b.quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    b.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

// A disc at height y facing `up` (+1) or down (-1).
void disc(Builder& b, float y, float facing) {
    const uint32_t centre = b.vertex({0, y, 0}, {0, facing, 0});
    const uint32_t first = b.next();
    for (int i = 0; i <= b.segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / b.segments;
        b.vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, facing, 0});
    }
    for (int i = 0; i < b.segments; ++i) b.triangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
}

void cylinder(Builder& b) {
    const uint32_t first = b.next();
    for (float y : {0.5f, -0.5f}) {
        for (int i = 0; i <= b.segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / b.segments;
            b.vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {std::cos(a), 0, std::sin(a)});
        }
    }
    b.band(first, 2, b.segments + 1);
    disc(b, 0.5f, 1.0f);
    disc(b, -0.5f, -1.0f);
}

void cone(Builder& b) {
    // Height 1 over radius 0.5: the side normal leans up by atan(0.5).
    for (int i = 0; i < b.segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / b.segments;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / b.segments;
        const float am = 0.5f * (a0 + a1);
        const uint32_t tip = b.vertex({0, 0.5f, 0}, {std::cos(am), 0.5f, std::sin(am)});
        const uint32_t p0 = b.vertex({0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)}, {std::cos(a0), 0.5f, std::sin(a0)});
        const uint32_t p1 = b.vertex({0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)}, {std::cos(a1), 0.5f, std::sin(a1)});
        b.triangle(tip, p0, p1);
    }
    disc(b, -0.5f, -1.0f);
}

// Latitude rings from the top pole to the bottom one; `ringAt(t)` gives, for t from 0 (top) to
// 1 (bottom), the ring's height, radius and the normal's (horizontal, vertical) parts.
template <class Ring>
void lathe(Builder& b, int rings, Ring ringAt) {
    const uint32_t first = b.next();
    for (int r = 0; r <= rings; ++r) {
        const auto [y, radius, nh, nv] = ringAt(static_cast<float>(r) / static_cast<float>(rings));
        for (int i = 0; i <= b.segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / b.segments;
            const float c = std::cos(a), s = std::sin(a);
            // The pole's normal is straight up or down whatever the segment.
            const Vector3 normal = radius > 0.0f ? Vector3{nh * c, nv, nh * s} : Vector3{0, nv, 0};
            b.vertex({radius * c, y, radius * s}, normal);
        }
    }
    b.band(first, rings + 1, b.segments + 1);
}

struct RingShape {
    float y, radius, normalH, normalV;
};

void sphere(Builder& b) {
    lathe(b, std::max(b.segments / 2, 3), [](float t) {
        const float theta = t * kPi;
        return RingShape{0.5f * std::cos(theta), 0.5f * std::sin(theta), std::sin(theta), std::cos(theta)};
    });
}

// Along y: a cylinder of radius 0.5 between two half-ellipsoid ends `end` long.
void capsule(Builder& b, float end) {
    const int capRings = 8;
    const float middle = 0.5f - end;
    lathe(b, 2 * capRings + 1, [&](float t) {
        const int ring = static_cast<int>(std::lround(t * (2 * capRings + 1)));
        const bool top = ring <= capRings;
        const float theta = 0.5f * kPi * static_cast<float>(top ? ring : ring - 1 - capRings) / capRings;
        // Top end: theta from the pole (0) to the equator; bottom end: from the equator down.
        const float angle = top ? theta : 0.5f * kPi + theta;
        const float s = std::sin(angle), c = std::cos(angle);
        const float y = (top ? middle : -middle) + end * c;
        // The ellipsoid's normal is its position divided by the squared semi-axes.
        const Vector3 n = glm::normalize(Vector3{0.5f * s / 0.25f, end * c / (end * end), 0.0f});
        return RingShape{y, 0.5f * s, n.x, n.y};
    });
}

// Around the z axis; the tube's cross-section an ellipse 0.05 wide (radially) and 0.5 deep.
void torus(Builder& b) {
    constexpr float kTube = 0.05f, kCentre = 0.5f - kTube, kDepth = 0.5f;
    constexpr int kTubeSegments = 12;
    const uint32_t first = b.next();
    for (int i = 0; i <= kSegments * 2; ++i) {
        const float a = kPi * static_cast<float>(i) / kSegments;
        const float ca = std::cos(a), sa = std::sin(a);
        for (int j = 0; j <= kTubeSegments; ++j) {
            const float t = 2.0f * kPi * static_cast<float>(j) / kTubeSegments;
            const float ct = std::cos(t), st = std::sin(t);
            const float r = kCentre + kTube * ct;
            // The ellipse's normal: its position over the squared semi-axes.
            const Vector3 n{ct / kTube * ca, ct / kTube * sa, st / kDepth};
            b.vertex({r * ca, r * sa, kDepth * st}, n);
        }
    }
    b.band(first, kSegments * 2 + 1, kTubeSegments + 1);
}

void wedge(Builder& b) {
    const float h = 0.5f;
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    b.quad({-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h}, {0, 1, 1});
    for (float x : {-h, h}) {
        const Vector3 n{x > 0 ? 1.0f : -1.0f, 0, 0};
        b.triangle(b.vertex({x, -h, -h}, n), b.vertex({x, h, -h}, n), b.vertex({x, -h, h}, n));
    }
}

void plane(Builder& b) { b.quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0}); }

// Moves the y axis of a mesh built along y onto `axis`.
void alongAxis(MeshData& mesh, int axis) {
    if (axis == 1) return;
    for (size_t v = 0; v < mesh.vertices.size(); v += 3) std::swap(mesh.vertices[v + 1], mesh.vertices[v + static_cast<size_t>(axis == 0 ? 0 : 2)]);
}

}  // namespace

CapsuleForm capsuleForm(const Vector3& size) {
    const Vector3 s = glm::max(glm::abs(size), Vector3{1e-6f});
    const int axis = s.z >= s.y && s.z >= s.x ? 2 : (s.x > s.y ? 0 : 1);
    const float length = s[axis];
    const float radius = 0.5f * std::min(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const int sixtyFourths = static_cast<int>(std::lround(64.0f * std::min(radius / length, 0.5f)));
    return {axis, std::clamp(sixtyFourths, 1, 32)};
}

MeshData buildShape(MeshShape shape, CapsuleForm capsuleShape, int segments) {
    MeshData mesh;
    Builder b(mesh, segments);
    switch (shape) {
        case MeshShape::Box: box(b); break;
        case MeshShape::Cylinder: cylinder(b); break;
        case MeshShape::Sphere: sphere(b); break;
        case MeshShape::Capsule:
            capsule(b, static_cast<float>(capsuleShape.endSixtyFourths) / 64.0f);
            alongAxis(mesh, capsuleShape.axis);
            break;
        case MeshShape::Cone: cone(b); break;
        case MeshShape::Wedge: wedge(b); break;
        case MeshShape::Plane: plane(b); break;
        case MeshShape::Torus: torus(b); break;
    }
    orientTriangles(mesh);
    return mesh;
}

namespace {

// The rows (or columns) of the grid a level keeps within a block's span: every stride-th one from
// the first, and the last always, so a narrow last block still closes on the grid's edge.
void levelLines(int first, int last, int stride, std::vector<int>& out) {
    out.clear();
    for (int i = first; i < last; i += stride) out.push_back(i);
    out.push_back(last);
}

}  // namespace

MeshData buildTerrain(int resolution, const Vector3& size, const std::vector<float>& heights) {
    MeshData mesh;
    const int n = resolution;
    if (n < 2 || heights.size() != static_cast<size_t>(n) * static_cast<size_t>(n)) return mesh;
    const float cellX = size.x / static_cast<float>(n - 1), cellZ = size.z / static_cast<float>(n - 1);
    auto at = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1);
        z = std::clamp(z, 0, n - 1);
        return heights[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)];
    };
    mesh.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n) * 6);
    Builder b(mesh);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const float dx = (at(x + 1, z) - at(x - 1, z)) / (2.0f * cellX);
            const float dz = (at(x, z + 1) - at(x, z - 1)) / (2.0f * cellZ);
            b.vertex({static_cast<float>(x) * cellX, at(x, z), static_cast<float>(z) * cellZ}, {-dx, 1.0f, -dz});
        }
    }
    const auto index = [n](int x, int z) { return static_cast<uint32_t>(z * n + x); };
    // The triangles of the cell between lines x0..x1 and z0..z1, with the diagonal from (x1, z0)
    // to (x0, z1) as the collider has it.
    const auto cell = [&](int x0, int x1, int z0, int z1) {
        b.triangle(index(x0, z0), index(x1, z0), index(x0, z1));
        b.triangle(index(x1, z0), index(x1, z1), index(x0, z1));
    };
    // How far the grid's own heights stand off a level's coarser triangles inside one block.
    const auto levelError = [&](const std::vector<int>& xs, const std::vector<int>& zs) {
        float worst = 0.0f;
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                const int x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
                const float h00 = at(x0, z0), h10 = at(x1, z0), h01 = at(x0, z1), h11 = at(x1, z1);
                for (int z = z0; z <= z1; ++z) {
                    for (int x = x0; x <= x1; ++x) {
                        const float u = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
                        const float v = static_cast<float>(z - z0) / static_cast<float>(z1 - z0);
                        const float h = u + v <= 1.0f ? h00 + u * (h10 - h00) + v * (h01 - h00)
                                                      : h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
                        worst = std::max(worst, std::abs(h - at(x, z)));
                    }
                }
            }
        }
        return worst;
    };

    struct Span {
        int x0, x1, z0, z1;
    };
    std::vector<Span> spans;
    for (int bz = 0; bz + 1 < n; bz += kTerrainBlockCells) {
        for (int bx = 0; bx + 1 < n; bx += kTerrainBlockCells)
            spans.push_back({bx, std::min(bx + kTerrainBlockCells, n - 1), bz, std::min(bz + kTerrainBlockCells, n - 1)});
    }
    mesh.blocks.resize(spans.size());
    std::vector<int> xs, zs;
    for (size_t k = 0; k < spans.size(); ++k) {
        const Span& sp = spans[k];
        MeshBlock& block = mesh.blocks[k];
        float low = at(sp.x0, sp.z0), high = low;
        for (int z = sp.z0; z <= sp.z1; ++z) {
            for (int x = sp.x0; x <= sp.x1; ++x) {
                low = std::min(low, at(x, z));
                high = std::max(high, at(x, z));
            }
        }
        block.min = {static_cast<float>(sp.x0) * cellX, low, static_cast<float>(sp.z0) * cellZ};
        block.max = {static_cast<float>(sp.x1) * cellX, high, static_cast<float>(sp.z1) * cellZ};
        for (int level = 1; level < kTerrainLevels; ++level) {
            levelLines(sp.x0, sp.x1, 1 << level, xs);
            levelLines(sp.z0, sp.z1, 1 << level, zs);
            const auto l = static_cast<size_t>(level);
            block.error[l] = std::max(block.error[l - 1], levelError(xs, zs));
        }
    }

    // A skirt hangs below each edge two blocks share, a little deeper than the larger of their
    // coarsest errors: the crack between a block and a neighbour at another level is never taller
    // than that, and a shallow skirt leaves the rasteriser less to reject where the ground is flat.
    const int columns = (n - 2) / kTerrainBlockCells + 1;
    const auto neighbour = [columns](size_t k, int dx, int dz) {
        return static_cast<size_t>(static_cast<std::ptrdiff_t>(k) + dz * columns + dx);
    };
    const auto edgeDepth = [&](size_t k, int dx, int dz) {
        return std::max(mesh.blocks[k].error.back(), mesh.blocks[neighbour(k, dx, dz)].error.back()) + 0.25f;
    };
    const auto position = [&mesh](uint32_t v) {
        return Vector3{mesh.vertices[v * 6], mesh.vertices[v * 6 + 1], mesh.vertices[v * 6 + 2]};
    };
    // The lowered copies, shared by the two blocks of an edge and by all their levels.
    std::unordered_map<uint64_t, uint32_t> loweredAt;
    std::vector<uint32_t> lowered;
    const auto skirtVertex = [&](uint64_t edge, int x, int z, float depth) {
        const auto [at, made] = loweredAt.try_emplace(edge << 32 | index(x, z), 0u);
        if (!made) return at->second;
        const size_t top = static_cast<size_t>(index(x, z)) * 6;
        const Vector3 p{mesh.vertices[top], mesh.vertices[top + 1] - depth, mesh.vertices[top + 2]};
        const Vector3 normal{mesh.vertices[top + 3], mesh.vertices[top + 4], mesh.vertices[top + 5]};
        // The lowered copy keeps the ground's normal, so a skirt is lit as the ground beside it.
        at->second = b.vertex(p, normal);
        return at->second;
    };
    // One strip of skirt along the edge the block k shares with its neighbour (dx, dz), its faces
    // turned away from the block.
    const auto skirt = [&](const std::vector<int>& along, size_t k, int dx, int dz, int fixed) {
        const bool alongX = dx == 0;
        const Vector3 out{static_cast<float>(dx), 0.0f, static_cast<float>(dz)};
        const float depth = edgeDepth(k, dx, dz);
        const uint64_t edge = std::min(k, neighbour(k, dx, dz)) * 2 + (alongX ? 1u : 0u);
        lowered.clear();
        for (int a : along) lowered.push_back(alongX ? skirtVertex(edge, a, fixed, depth) : skirtVertex(edge, fixed, a, depth));
        for (size_t i = 0; i + 1 < along.size(); ++i) {
            const int a0 = along[i], a1 = along[i + 1];
            const uint32_t p = alongX ? index(a0, fixed) : index(fixed, a0);
            const uint32_t q = alongX ? index(a1, fixed) : index(fixed, a1);
            const uint32_t pl = lowered[i], ql = lowered[i + 1];
            // Clockwise seen from outside: the face's cross product points at the viewer.
            if (glm::dot(glm::cross(position(q) - position(p), position(ql) - position(p)), out) > 0.0f) {
                b.triangle(p, q, ql);
                b.triangle(p, ql, pl);
            } else {
                b.triangle(p, ql, q);
                b.triangle(p, pl, ql);
            }
        }
    };
    mesh.indices.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 9);
    for (size_t k = 0; k < spans.size(); ++k) {
        const Span& sp = spans[k];
        MeshBlock& block = mesh.blocks[k];
        for (int level = 0; level < kTerrainLevels; ++level) {
            levelLines(sp.x0, sp.x1, 1 << level, xs);
            levelLines(sp.z0, sp.z1, 1 << level, zs);
            const auto first = static_cast<uint32_t>(mesh.indices.size());
            for (size_t j = 0; j + 1 < zs.size(); ++j) {
                for (size_t i = 0; i + 1 < xs.size(); ++i) cell(xs[i], xs[i + 1], zs[j], zs[j + 1]);
            }
            orientTriangles(mesh, first);
            // The field's own edges have no neighbour to meet.
            if (sp.z0 > 0) skirt(xs, k, 0, -1, sp.z0);
            if (sp.z1 < n - 1) skirt(xs, k, 0, 1, sp.z1);
            if (sp.x0 > 0) skirt(zs, k, -1, 0, sp.x0);
            if (sp.x1 < n - 1) skirt(zs, k, 1, 0, sp.x1);
            block.levels[static_cast<size_t>(level)] = {first, static_cast<uint32_t>(mesh.indices.size()) - first};
        }
        float deepest = 0.0f;
        if (sp.z0 > 0) deepest = std::max(deepest, edgeDepth(k, 0, -1));
        if (sp.z1 < n - 1) deepest = std::max(deepest, edgeDepth(k, 0, 1));
        if (sp.x0 > 0) deepest = std::max(deepest, edgeDepth(k, -1, 0));
        if (sp.x1 < n - 1) deepest = std::max(deepest, edgeDepth(k, 1, 0));
        block.min.y -= deepest;
    }
    return mesh;
}

int terrainLevelFor(const MeshBlock& block, float pixelsPerMetre, int current) {
    constexpr float kPixels = 1.0f, kCoarsenPixels = 0.7f;
    current = std::clamp(current, 0, kTerrainLevels - 1);
    if (block.error[static_cast<size_t>(current)] * pixelsPerMetre > kPixels) {
        int level = current;
        while (level > 0 && block.error[static_cast<size_t>(level)] * pixelsPerMetre > kPixels) --level;
        return level;
    }
    int level = current;
    while (level + 1 < kTerrainLevels && block.error[static_cast<size_t>(level + 1)] * pixelsPerMetre <= kCoarsenPixels) ++level;
    return level;
}

void orientTriangles(MeshData& mesh, size_t firstIndex) {
    auto position = [&](uint32_t i) { return Vector3{mesh.vertices[i * 6], mesh.vertices[i * 6 + 1], mesh.vertices[i * 6 + 2]}; };
    auto normal = [&](uint32_t i) { return Vector3{mesh.vertices[i * 6 + 3], mesh.vertices[i * 6 + 4], mesh.vertices[i * 6 + 5]}; };
    for (size_t t = firstIndex; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const Vector3 face = glm::cross(position(b) - position(a), position(c) - position(a));
        // Seen from where the normals point, a triangle whose cross product points back at the
        // viewer runs clockwise on the screen of a left-handed frame.
        if (glm::dot(face, normal(a) + normal(b) + normal(c)) < 0.0f) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

}  // namespace platform
