// The cake on the desk, drawn whole in every state the desk shows: a round layer cake (white
// frosted top with a piped border and holly, chocolate sides with a red ribbon, chocolate sponge
// between cream and raspberry jam inside), the same cake with wedges cut away, then nibbled by
// the mouse, and at last a single slice lying on the plate. Each state is ray-cast over the
// room; desk.cpp cuts the sprite pieces out of the differences between consecutive states.
// Includes Art.h.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Art.h"

namespace {

// ---- Geometry ----

struct Vec {
    double X, Y, Z;
};
Vec operator+(Vec a, Vec b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
Vec operator-(Vec a, Vec b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
Vec operator*(Vec a, double s) {
    return {a.X * s, a.Y * s, a.Z * s};
}
double Dot(Vec a, Vec b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// World coordinates, in scene pixels: U to the right, V along the desk toward the viewer, Z up;
// the cake stands with its centre at the origin. The view is orthographic from the front and
// a little above: a point shows at (CakeCentreX + U, CakeCentreY + CakeForeshortening * V - Z).
constexpr double CakeRadius = 54, CakeHeight = 32;
constexpr double Deg = M_PI / 180;

// A scoop taken out of the cake (a bite); several overlapping ones make the marks of teeth.
struct Scoop {
    Vec Centre;
    double Radius;
};

// One wedge of the cake in its own frame: angles A0..A1 (less than half a turn) counted from +x
// toward +y, the axis of the cake along +z from its bottom. Frame to world: Origin + Axes[0] x +
// Axes[1] y + Axes[2] z (orthonormal), so a wedge can stand in the cake or lie on a cut face.
struct Wedge {
    Wedge(double a0, double a1) : A0(a0), A1(a1) {}
    double A0, A1;
    Vec Origin{0, 0, 0};
    Vec Axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<Scoop> Scoops; // in world coordinates
    bool Standing() const { return Axes[2].Z == 1; }
};

// The cake's standing wedges, from the right round the front. The desk sheet's cells for the
// pieces leave room for no more: every wedge's top reaches the middle of the cake, and a standing
// wedge is as tall as the cake, which the cells of pieces 0 and 3 (20 and 29 rows, their tops
// below the middle) cannot hold. So piece 3 is what the mouse nibbles from the foot of the cake
// and piece 0 the last slice, lying on its side.
const Wedge FrontRight(0 * Deg, 100 * Deg), FrontLeft(100 * Deg, 196 * Deg);
const Wedge BackLeft(196 * Deg, 250 * Deg), BackRight(250 * Deg, 360 * Deg);
// The mouse nibbles an arch out of the foot of the front face, near its right end: one deep
// scoop with the marks of small teeth round its edge.
std::vector<Scoop> MouseBite() {
    std::vector<Scoop> bite = {{{39, 2.5, 0.5}, 8.5}};
    for (double a : {25, 60, 95, 130, 160})
        bite.push_back({{39 + 7 * std::cos(a * Deg), 1.2, 0.5 + 7 * std::sin(a * Deg)}, 3.2});
    return bite;
}

// The last slice: a thin wedge lying on one cut face at the back of the plate, its crust to the
// left and turned a little toward the viewer, its frosted top facing the room.
Wedge LastSlice() {
    Wedge w(0, 9 * Deg);
    const double turn = -15 * Deg, c = std::cos(turn), s = std::sin(turn);
    w.Origin = {23.5, -44, 0}; // the point of the slice, on the plate
    w.Axes[0] = {-c, -s, 0};   // from the point toward the crust
    w.Axes[1] = {0, 0, 1};     // the upper cut face rises from the plate
    w.Axes[2] = {-s, c, 0};    // the cake's height: its top faces the viewer
    return w;
}

enum class Face { Top, Bottom, Rim, CutStart, CutEnd, Scooped };

struct Hit {
    Face F;
    Vec Local;  // the point in the wedge's frame
    Vec World;  // the point
    Vec Normal; // world
};

constexpr double Inf = std::numeric_limits<double>::infinity();

// The part of a view ray inside a wedge, as a range of V; the near end (largest V) is what shows.
struct Span {
    double Lo = -Inf, Hi = Inf;
    Face HiFace = Face::Top;
    bool Empty() const { return !(Lo <= Hi); }
    // k v <= rhs
    void Below(double k, double rhs, Face f) {
        if (std::abs(k) < 1e-12) {
            if (rhs < 0)
                Lo = Inf;
            return;
        }
        double t = rhs / k;
        if (k > 0) {
            if (t < Hi)
                Hi = t, HiFace = f;
        } else
            Lo = std::max(Lo, t);
    }
};

// Roots of a v^2 + b v + c = 0, false when there are none.
bool Roots(double a, double b, double c, double& r0, double& r1) {
    if (std::abs(a) < 1e-12)
        return false;
    double d = b * b - 4 * a * c;
    if (d < 0)
        return false;
    double s = std::sqrt(d);
    r0 = (-b - s) / (2 * a), r1 = (-b + s) / (2 * a);
    if (r0 > r1)
        std::swap(r0, r1);
    return true;
}

// The view ray through the scene point (x, y): world P(v) = P0 + v D.
struct Ray {
    Vec P0, D;
};
Ray ViewRay(double x, double y) {
    return Ray{{x - CakeCentreX, 0, -(y - CakeCentreY)}, {0, 1, CakeForeshortening}};
}

bool Cast(const Wedge& w, const Ray& ray, double& v, Hit& hit) {
    auto local = [&](Vec p) {
        return Vec{Dot(p, w.Axes[0]), Dot(p, w.Axes[1]), Dot(p, w.Axes[2])};
    };
    Vec l0 = local(ray.P0 - w.Origin), ld = local(ray.D);
    Span s;
    s.Below(ld.Z, CakeHeight - l0.Z, Face::Top);
    s.Below(-ld.Z, l0.Z, Face::Bottom);
    double c0 = std::cos(w.A0), s0 = std::sin(w.A0), c1 = std::cos(w.A1), s1 = std::sin(w.A1);
    s.Below(s0 * ld.X - c0 * ld.Y, -(s0 * l0.X - c0 * l0.Y), Face::CutStart);
    s.Below(-s1 * ld.X + c1 * ld.Y, -(-s1 * l0.X + c1 * l0.Y), Face::CutEnd);
    double r0, r1;
    if (!Roots(ld.X * ld.X + ld.Y * ld.Y, 2 * (l0.X * ld.X + l0.Y * ld.Y),
               l0.X * l0.X + l0.Y * l0.Y - CakeRadius * CakeRadius, r0, r1))
        return false;
    s.Lo = std::max(s.Lo, r0);
    if (r1 < s.Hi)
        s.Hi = r1, s.HiFace = Face::Rim;
    if (s.Empty())
        return false;
    // Walk past the scoops that hold the near end.
    double at = s.Hi;
    Face face = s.HiFace;
    const Scoop* scoop = nullptr;
    for (bool moved = true; moved;) {
        moved = false;
        for (const Scoop& sc : w.Scoops) {
            Vec q = ray.P0 - sc.Centre;
            double q0, q1;
            if (Roots(Dot(ray.D, ray.D), 2 * Dot(q, ray.D), Dot(q, q) - sc.Radius * sc.Radius, q0,
                      q1) &&
                q0 < at && at <= q1) {
                at = q0, face = Face::Scooped, scoop = &sc, moved = true;
            }
        }
    }
    if (at < s.Lo)
        return false;
    v = at;
    Vec p = ray.P0 + ray.D * at;
    hit.F = face;
    hit.Local = local(p - w.Origin);
    hit.World = p;
    auto world = [&](Vec n) { return w.Axes[0] * n.X + w.Axes[1] * n.Y + w.Axes[2] * n.Z; };
    switch (face) {
    case Face::Top:
        hit.Normal = world({0, 0, 1});
        break;
    case Face::Bottom:
        hit.Normal = world({0, 0, -1});
        break;
    case Face::Rim: {
        double r = std::hypot(hit.Local.X, hit.Local.Y);
        hit.Normal = world({hit.Local.X / r, hit.Local.Y / r, 0});
        break;
    }
    case Face::CutStart:
        hit.Normal = world({s0, -c0, 0});
        break;
    case Face::CutEnd:
        hit.Normal = world({-s1, c1, 0});
        break;
    case Face::Scooped:
        hit.Normal = (scoop->Centre - p) * (1 / scoop->Radius);
        break;
    }
    return true;
}

// ---- Colours ----

constexpr Rgb Frosting = Hex(0xFAF6EE), Piping = Hex(0xFFFDF6), Ganache = Hex(0x4A2818);
constexpr Rgb Ribbon = Hex(0xB81E2A), Gold = Hex(0xE2C266), Cream = Hex(0xFBF3E0);
constexpr Rgb Jam = Hex(0xB0202E), SpongeLow = Hex(0x7A4A2C), SpongeHigh = Hex(0x9C6442);

// The inside of the cake at a height (0 bottom .. 1 top): three layers of sponge with cream and
// jam between them, the frosting on top.
Rgb Inside(double z, double crumb) {
    if (z > 0.92)
        return Frosting;
    if ((z > 0.26 && z <= 0.34) || (z > 0.60 && z <= 0.68))
        return Cream;
    if ((z > 0.34 && z <= 0.37) || (z > 0.68 && z <= 0.71))
        return Jam;
    return Scale(Mix(SpongeLow, SpongeHigh, 0.4 + 0.6 * crumb), 0.92 + 0.16 * crumb);
}

// Holly on the top, at the back right: two leaves and three berries (cake coordinates).
bool Near(double u, double v, double cu, double cv, double ru, double rv) {
    double du = (u - cu) / ru, dv = (v - cv) / rv;
    return du * du + dv * dv < 1;
}

Rgb Colour(const Hit& h) {
    const Vec& l = h.Local;
    const double r = std::hypot(l.X, l.Y), a = std::atan2(l.Y, l.X), z = l.Z / CakeHeight;
    const double crumb = ValueNoise(r * 2.1 + l.X, l.Z * 2.3 + l.Y, 1.6, 41);
    Rgb c;
    switch (h.F) {
    case Face::Top:
        c = Scale(Frosting, 0.97 + 0.04 * ValueNoise(l.X * 3, l.Y * 3, 9, 17));
        if (CakeRadius - r < 4.2) // a piped border of rosettes along the rim
            c = Mix(Hex(0xE2D8C6), Piping, 0.55 + 0.45 * std::cos(a * 72));
        if (Near(l.X, l.Y, 26, -30, 8, 4) || Near(l.X, l.Y, 39, -23, 8, 4))
            c = Hex(0x2A6A30);
        if (Near(l.X, l.Y, 33, -27, 2.4, 2.4) || Near(l.X, l.Y, 30, -22, 2.4, 2.4) ||
            Near(l.X, l.Y, 36, -30, 2.4, 2.4))
            c = Hex(0xC81820);
        break;
    case Face::Bottom: // the baked underside
        c = Scale(SpongeLow, 0.8 + 0.2 * crumb);
        break;
    case Face::Rim:
        c = Ganache;
        if (z > 0.40 && z < 0.60)
            c = z > 0.48 && z < 0.52 ? Gold : Ribbon;
        if (z < 0.09) // beads piped round the foot
            c = Mix(Hex(0xD8CCB8), Piping, 0.5 + 0.5 * std::cos(a * 80));
        if (z > 0.95)
            c = Piping;
        break;
    case Face::CutStart:
    case Face::CutEnd:
        c = CakeRadius - r < 1.6 ? Ganache : Inside(z, crumb);
        if (z > 0.92 && CakeRadius - r < 4.2)
            c = Piping;
        break;
    case Face::Scooped: { // torn open: coarser crumb than a clean cut
        double coarse = ValueNoise(h.World.X * 3, h.World.Z * 3 + h.World.Y, 1.3, 7);
        c = Scale(Inside(z, coarse), 0.8 + 0.15 * coarse);
        break;
    }
    }
    // Light from the fire on the left, the room in front and above.
    const Vec light{-0.55, 0.45, 0.7};
    double d = Dot(h.Normal, light);
    return Scale(c, std::clamp(0.72 + 0.36 * d, 0.45, 1.0));
}

// ---- States ----

// The solids the desk shows with the first n pieces drawn: pieces go from the end of the table
// first, so the front wedges go, then the mouse nibbles, then the back wedges go.
std::vector<Wedge> StateWith(int pieces) {
    Wedge backRight = BackRight;
    if (pieces <= 3)
        backRight.Scoops = MouseBite();
    switch (pieces) {
    case 0:
        return {};
    case 1:
        return {LastSlice()};
    case 2:
        return {backRight};
    case 3:
    case 4:
        return {backRight, BackLeft};
    case 5:
        return {backRight, BackLeft, FrontLeft};
    default:
        return {backRight, BackLeft, FrontLeft, FrontRight};
    }
}

// The box of scene pixels any state can touch.
constexpr int AreaLeft = 300, AreaTop = 300, AreaRight = 480, AreaBottom = 420;

// How much the plate darkens where a ray meets it: a soft band of shade hugs the foot of each
// standing wedge in front (behind, the cake hides it).
double FootShade(const std::vector<Wedge>& solids, const Ray& ray) {
    const double v = -ray.P0.Z / ray.D.Z, u = ray.P0.X, r = std::hypot(u, v);
    const double width = 3 * v / r; // widest straight in front, nothing at the sides
    if (v <= 0 || r < CakeRadius || r > CakeRadius + width)
        return 0;
    double a = std::atan2(v, u);
    for (const Wedge& w : solids) {
        if (!w.Standing())
            continue;
        double from = std::fmod(a - w.A0 + 4 * M_PI, 2 * M_PI);
        if (from <= w.A1 - w.A0)
            return 0.3 * (1 - (r - CakeRadius) / width);
    }
    return 0;
}

void Render(const std::vector<Wedge>& solids, Surface& room, ArtImage& out) {
    constexpr int N = 4; // samples per pixel along each axis
    for (int Y = AreaTop; Y < AreaBottom; ++Y)
        for (int X = AreaLeft; X < AreaRight; ++X) {
            double acc[3] = {0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < N; ++sy)
                for (int sx = 0; sx < N; ++sx) {
                    Ray ray = ViewRay(X + (sx + 0.5) / N, Y + (sy + 0.5) / N);
                    double best = -Inf;
                    Hit nearest{};
                    for (const Wedge& w : solids) {
                        double v;
                        Hit h;
                        if (Cast(w, ray, v, h) && v > best)
                            best = v, nearest = h;
                    }
                    Rgb c;
                    if (best != -Inf)
                        c = Colour(nearest);
                    else if (double shade = FootShade(solids, ray); shade > 0)
                        c = Scale(room.ColourAt(X, Y), 1 - shade);
                    else
                        continue;
                    acc[0] += c.R, acc[1] += c.G, acc[2] += c.B;
                    ++hits;
                }
            if (hits == 0)
                continue;
            Rgb c = Mix(room.ColourAt(X, Y), Rgb{acc[0] / hits, acc[1] / hits, acc[2] / hits},
                        hits / double(N * N));
            auto ch = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
            out.At(X, Y) = (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
        }
}

} // namespace

std::vector<ArtImage> DrawCakeStates() {
    Surface room(640, 480);
    DrawRoom(room, RoomState{});
    room.Flush();
    std::vector<ArtImage> states;
    for (int n = 0; n <= CakePieceCount; ++n) {
        ArtImage img("cake" + std::to_string(n), 640, 480, false);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                img.At(x, y) = room.Pixel(x, y) & 0xFFFFFF;
        Render(StateWith(n), room, img);
        states.push_back(std::move(img));
    }
    return states;
}
