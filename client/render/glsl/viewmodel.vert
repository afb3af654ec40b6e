#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "viewmodel_frame.glsl"

// The held item in first person. An ordinary item is posed, lit by two
// lights and tinted; a carrier quad of a weapon texture is rebuilt from the
// view-model block its texture coordinate points at: clip and time from
// the control word in its tint, bone poses sampled and blended, aim,
// constraints, field of view and the game's own hand offsets applied.
// Every branch only picks what to sample; sampling happens once at the end
// of drov_pose, which keeps the shader small for back ends that inline.

layout(location = 0) in vec3 Position;
layout(location = 1) in vec2 UV0;
// Bytes 0-2 the face normal · 127, byte 3 the tint index (-1 untinted),
// all signed.
layout(location = 2) in uint NormalTint;

layout(location = 0) out vec4 vertexColor;
layout(location = 1) out vec4 lightMapColor;
layout(location = 2) out vec2 texCoord0;
layout(location = 3) flat out int faceClass;
layout(location = 4) out vec3 camP;
layout(location = 5) flat out vec3 discC;
layout(location = 6) flat out vec3 discN;
layout(location = 7) flat out vec3 discU;
layout(location = 8) flat out vec3 circleOut;

const float DROV_PERIOD = 1000.0;
const float DROV_FUTURE = 100.0;
const int DROV_CLIP0 = 40;
const int DROV_FACE_PX = 14;
const int DROV_BONE_PX = 7;
const float DROV_SCALE_MAX = 4.0;
const float DROV_INTRO_OVERSAMPLE = 4.0;
const float DROV_HUD_FOV = 70.0;
const float DROV_HUD_TAN = 0.7002075382097097;
const float DROV_CARRIER_EPS_TRI = 0.00000625;
const int DROV_MARK0 = 0x445256;
const int DROV_MARK1 = 0x564D02;
const int DROV_MARK_SKINS = 0x534B4E;
const int DROV_TYPE_FIRE = 1;
const int DROV_TYPE_AIM = 2;
const int DROV_TYPE_FIRE_AIM = 3;
const int DROV_TYPE_LOOP = 4;
const int DROV_CLIP_IDLE_AIM = 9;
const int DROV_CLIP_RELOAD_SHELL = 15;
const int DROV_SHELL_TABLE0 = 16;
const int DROV_BOW_PIN_CLIP = 2;
const int DROV_FLAG_BACK = 2;
const int DROV_FLAG_TRI = 4;
const int DROV_FLAG_SKIN2 = 8;
const int DROV_EXT_FLAG_FLASH = 8;
const int DROV_EXT_FLAG_FLASH_FOLLOW = 16;
const int DROV_EXT_FLAG_SHELL = 32;
const int DROV_EXT_SHELL_OFS = 15;
const float DROV_FLASH_MS = 60.0;
const float DROV_FLASH_STEP_MS = 50.0;
const float DROV_FLASH_DELAY_MS = 50.0;
const float DROV_FLASH_SIZE_Q = 256.0;
const float DROV_CIRCLE = 0.8888888888888888;
const float DROV_CIRCLE_CENTER = 16.0;
const vec3 DROV_BOW_HAND = vec3(0.56, -0.52, -0.72);
const vec3 DROV_BOW_T1 = vec3(-0.2785682, 0.18344387, 0.15731531);
const mat3 DROV_BOW_R1 = mat3(vec3(0.8042647676505242, -0.30208555756702266, -0.511764105253064),
                              vec3(0.13870381919002767, 0.9327996277192471, -0.33263509296064053),
                              vec3(0.5778576243835053, 0.19654304982943285, 0.7921182964088109));
const mat3 DROV_BOW_B2 = mat3(vec3(0.7071067811865476, 0.0, 0.7071067811865476), vec3(0.0, 1.0, 0.0),
                              vec3(-0.7071067811865476, 0.0, 0.7071067811865476));
const float MINECRAFT_LIGHT_POWER = 0.6;
const float MINECRAFT_AMBIENT_LIGHT = 0.4;

struct DrovPose {
    vec4 q;
    vec3 t;
    vec3 s;
};

struct DrovClip {
    int start;
    float fps;
    int count;
    int kind;
    float blend;
    float rate;
    int release;
    int intro;
    float cycle;
};

struct DrovConstraint {
    bool ok;
    mat3 cr;
    vec3 ca;
    vec3 cd;
};

ivec2 gSize;  // the texture's size
ivec2 gO;     // the block's origin
int gW;       // the block's width
int gNb;      // bones
int gBf0;     // bone-frame table
vec3 gTmin;
vec3 gTrng;

int drov_rgb(vec4 c) {
    ivec3 b = ivec3(c.rgb * 255.0 + 0.5);
    return (b.r << 16) | (b.g << 8) | b.b;
}

// Reads outside the texture give 0: no table of a broken block reaches
// past it.
int drov_px(ivec2 p) {
    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, gSize))) return 0;
    return drov_rgb(texelFetch(Sampler0, p, 0));
}

int drov_hdr(int i) {
    return drov_px(gO + ivec2(i, 0));
}

int drov_lin(int L) {
    return drov_px(gO + ivec2(L % gW, L / gW));
}

float drov_fix(int v, float d) {
    return float(v - 8388608) / d;
}

vec3 drov_fix3(int L, float d) {
    return vec3(drov_fix(drov_lin(L), d), drov_fix(drov_lin(L + 1), d), drov_fix(drov_lin(L + 2), d));
}

float drov_mod(float x, float y) {
    return x - y * floor(x / y);
}

vec3 drov_rot(vec4 q, vec3 v) {
    vec3 u = cross(q.xyz, v);
    return v + 2.0 * q.w * u + 2.0 * cross(q.xyz, u);
}

vec3 drov_normal(int packed) {
    float px = float((packed >> 8) & 255) / 255.0 * 2.0 - 1.0;
    float py = float(packed & 255) / 255.0 * 2.0 - 1.0;
    vec3 n = vec3(px, py, 1.0 - abs(px) - abs(py));
    if (n.z < 0.0) {
        float sx = n.x >= 0.0 ? 1.0 : -1.0;
        float sy = n.y >= 0.0 ? 1.0 : -1.0;
        n.xy = vec2((1.0 - abs(n.y)) * sx, (1.0 - abs(n.x)) * sy);
    }
    return normalize(n);
}

DrovClip drov_clip(int id) {
    int e0 = drov_hdr(DROV_CLIP0 + 4 * id);
    int e1 = drov_hdr(DROV_CLIP0 + 4 * id + 1);
    int e2 = drov_hdr(DROV_CLIP0 + 4 * id + 2);
    int e3 = drov_hdr(DROV_CLIP0 + 4 * id + 3);
    DrovClip c;
    c.start = e0 >> 8;
    c.fps = float((e0 & 255) + ((e3 >> 20) << 8));
    c.count = e1 >> 12;
    c.kind = (e1 >> 8) & 15;
    c.blend = float(e1 & 255) / 100.0;
    c.rate = float(e2 >> 4) / 65536.0;
    c.release = e2 & 15;
    c.intro = e3 & 4095;
    c.cycle = c.kind == DROV_TYPE_LOOP ? float(((e2 & 15) << 8) + ((e3 >> 12) & 255)) / max(c.fps, 1.0)
                                       : 0.0;
    return c;
}

float drov_phase_unit(int id) {
    return (id == 5 || id == 6 || id == 7 || id == 14) ? 4.0 : 1.0;
}

float drov_loop_time(DrovClip c, float t) {
    if (c.kind != DROV_TYPE_LOOP || c.cycle <= 0.0) return t;
    float pre = float(max(c.count - 1, 0)) / max(c.fps, 1.0) - c.cycle;
    if (t < pre) return t;
    return pre + drov_mod(t - pre, c.cycle);
}

// n bits at bit offset off of seven 24-bit words, most significant first.
int drov_bits(int w[7], int off, int n) {
    int i = off / 24;
    int b = off % 24;
    if (b + n <= 24) return (w[i] >> (24 - b - n)) & ((1 << n) - 1);
    int first = 24 - b;
    int rest = n - first;
    return ((w[i] & ((1 << first) - 1)) << rest) | (w[min(i + 1, 6)] >> (24 - rest));
}

DrovPose drov_bone(int frameIndex, int bone) {
    int base = gBf0 + (frameIndex * gNb + bone) * DROV_BONE_PX;
    int w[7];
    for (int i = 0; i < 7; ++i) w[i] = drov_lin(base + i);
    DrovPose p;
    vec4 q = vec4(float(drov_bits(w, 0, 16)), float(drov_bits(w, 16, 16)), float(drov_bits(w, 32, 16)),
                  float(drov_bits(w, 48, 16))) / 65535.0 * 2.0 - 1.0;
    float l = length(q);
    p.q = l > 0.0 ? q / l : vec4(0.0, 0.0, 0.0, 1.0);
    vec3 t = vec3(float(drov_bits(w, 64, 20)), float(drov_bits(w, 84, 20)), float(drov_bits(w, 104, 20)));
    p.t = gTmin + t / 1048575.0 * gTrng;
    vec3 s = vec3(float(drov_bits(w, 124, 14)), float(drov_bits(w, 138, 14)), float(drov_bits(w, 152, 14)));
    p.s = s / 16383.0 * DROV_SCALE_MAX;
    return p;
}

vec4 drov_nlerp(vec4 a, vec4 b, float w) {
    if (dot(a, b) < 0.0) b = -b;
    vec4 q = mix(a, b, w);
    float l = length(q);
    return l > 0.0 ? q / l : vec4(0.0, 0.0, 0.0, 1.0);
}

DrovPose drov_mix(DrovPose a, DrovPose b, float w) {
    DrovPose p;
    p.q = drov_nlerp(a.q, b.q, w);
    p.t = mix(a.t, b.t, w);
    p.s = mix(a.s, b.s, w);
    return p;
}

vec4 drov_slerp(vec4 a, vec4 b, float w) {
    float d = dot(a, b);
    if (d < 0.0) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995) return drov_nlerp(a, b, w);
    float theta = acos(clamp(d, -1.0, 1.0));
    float s = sin(theta);
    return (sin((1.0 - w) * theta) * a + sin(w * theta) * b) / s;
}

DrovPose drov_transition(DrovPose from, DrovPose to, float x) {
    float w = 1.0 - pow(1.0 - x, 4.0);
    DrovPose p;
    p.q = drov_slerp(from.q, to.q, w);
    p.t = mix(from.t, to.t, w);
    p.s = mix(from.s, to.s, w);
    return p;
}

DrovPose drov_sample(DrovClip c, int release, float tau, int bone) {
    bool intro = release < 0;
    int n = max(intro ? c.intro : c.count, 1);
    float fr = max(tau, 0.0) * c.fps * (intro ? DROV_INTRO_OVERSAMPLE : 1.0);
    int f0 = min(int(floor(fr)), n - 1);
    int f1 = min(f0 + 1, n - 1);
    float w = f0 == n - 1 ? 0.0 : fract(fr);
    int base = intro ? c.start + c.count : c.start + release * n;
    DrovPose p = drov_bone(base + f0, bone);
    if (w > 0.0) p = drov_mix(p, drov_bone(base + f1, bone), w);
    return p;
}

// (raw progress, position weight, field-of-view weight) of aiming.
vec3 drov_aim(int ext0, int id, DrovClip c, int aux, float tau) {
    if (ext0 <= 0) return vec3(0.0);
    int head = drov_lin(ext0 + 1);
    if (((head >> 16) & 1) == 0) return vec3(0.0);
    int mode = 0;
    float ta = 0.0;
    if (c.kind == DROV_TYPE_AIM) {
        mode = (aux >> 8) & 3;
        int d = aux & 255;
        if (d >= 128) d -= 256;
        ta = tau - float(d) / 20.0;
    } else if (c.kind == DROV_TYPE_FIRE_AIM) {
        mode = (aux >> 8) & 3;
        int d = aux & 15;
        if (d >= 8) d -= 16;
        ta = tau - 2.0 * float(d) / 20.0;
    } else if (c.kind == 0 && id != 0 && aux != 0) {
        int prevKind = drov_clip(aux >> 6).kind;
        if (prevKind == DROV_TYPE_AIM || prevKind == DROV_TYPE_FIRE_AIM) {
            mode = 3;
            ta = tau;
        }
    }
    if (mode == 0) return vec3(0.0);
    if (mode == 1) return vec3(1.0);
    float aimTime = float(drov_lin(ext0 + 2) >> 12) / 1000.0;
    float raw = clamp(ta / max(aimTime, 0.0001), 0.0, 1.0);
    int nlut = (head >> 8) & 255;
    vec2 curve = vec2(1.0);
    if (nlut > 0) {
        float duration = float(drov_lin(ext0 + 6) >> 12) / 1000.0;
        float x = clamp(ta / max(duration, 0.0001), 0.0, 1.0) * float(nlut - 1);
        int i0 = min(int(floor(x)), nlut - 1);
        int i1 = min(i0 + 1, nlut - 1);
        int a = drov_lin(ext0 + 7 + i0);
        int b = drov_lin(ext0 + 7 + i1);
        vec2 va = (vec2(float(a >> 12), float(a & 4095)) - 1024.0) / 2048.0;
        vec2 vb = (vec2(float(b >> 12), float(b & 4095)) - 1024.0) / 2048.0;
        curve = mix(va, vb, x - float(i0));
    }
    if (mode == 2) return vec3(raw, curve);
    return vec3(1.0 - raw, 1.0 - curve);
}

DrovPose drov_pose(int id, DrovClip c, int aux, float tau, int bone, float aimWeight) {
    DrovClip target = c;
    int targetRelease = 0;
    float targetTime = 0.0;
    DrovClip source = c;
    int sourceRelease = 0;
    float sourceTime = 0.0;
    int mode = 0;
    float weight = 0.0;
    if (id == DROV_CLIP_RELOAD_SHELL) {
        int phase = (aux >> 7) & 7;
        int previous = (aux >> 4) & 7;
        bool hasPrevious = ((aux >> 3) & 1) == 1;
        DrovClip pc = drov_clip(DROV_SHELL_TABLE0 + phase);
        if (pc.count == 0) {
            target = drov_clip(0);
        } else if (!hasPrevious && pc.intro > 0 && tau < pc.blend) {
            target = pc;
            targetRelease = -1;
            targetTime = tau;
        } else {
            target = pc;
            targetTime = tau * pc.rate;
            if (hasPrevious && pc.blend > 0.0 && tau < pc.blend) {
                DrovClip pp = drov_clip(DROV_SHELL_TABLE0 + previous);
                if (pp.count > 0) {
                    source = pp;
                    sourceTime = 1e6;
                    mode = 2;
                    weight = tau / pc.blend;
                }
            }
        }
    } else if (c.kind == DROV_TYPE_FIRE || c.kind == DROV_TYPE_FIRE_AIM) {
        int shots = max(c.kind == DROV_TYPE_FIRE ? aux : (aux >> 4) & 15, 1);
        targetRelease = min(shots, max(c.release, 1)) - 1;
        targetTime = tau;
    } else if (c.kind == DROV_TYPE_AIM) {
        targetTime = tau * c.rate;
        float aw = clamp(aimWeight, 0.0, 1.0);
        if (aw < 1.0) {
            source = drov_clip(0);
            mode = 1;
            weight = aw;
        }
    } else {
        int previous = aux >> 6;
        bool fromIdle = aux == 0 || (previous == DROV_CLIP_IDLE_AIM && (aux & 63) == 0);
        if (id != 0 && fromIdle && c.intro > 0 && tau < c.blend) {
            targetRelease = -1;
            targetTime = tau;
        } else {
            targetTime = drov_loop_time(c, tau * c.rate);
            if (id != 0 && c.blend > 0.0 && tau < c.blend) {
                int sid = aux == 0 ? 0 : previous;
                DrovClip sc = drov_clip(sid);
                if (sc.count > 0) {
                    bool fire = sc.kind == DROV_TYPE_FIRE;
                    source = sc;
                    sourceRelease = fire ? max(sc.release, 1) - 1 : 0;
                    sourceTime = aux == 0 ? 0.0
                                          : float(aux & 63) * drov_phase_unit(sid) / 20.0 *
                                                (fire ? 1.0 : sc.rate);
                    sourceTime = drov_loop_time(sc, sourceTime);
                    mode = 2;
                    weight = tau / c.blend;
                }
            }
        }
    }
    DrovPose p = drov_sample(target, targetRelease, targetTime, bone);
    if (mode != 0) {
        DrovPose s = drov_sample(source, sourceRelease, sourceTime, bone);
        p = mode == 1 ? drov_mix(s, p, weight) : drov_transition(s, p, weight);
    }
    return p;
}

mat3 drov_rx(float a) {
    float c = cos(a), s = sin(a);
    return mat3(vec3(1, 0, 0), vec3(0, c, s), vec3(0, -s, c));
}
mat3 drov_ry(float a) {
    float c = cos(a), s = sin(a);
    return mat3(vec3(c, 0, -s), vec3(0, 1, 0), vec3(s, 0, c));
}
mat3 drov_rz(float a) {
    float c = cos(a), s = sin(a);
    return mat3(vec3(c, s, 0), vec3(-s, c, 0), vec3(0, 0, 1));
}
mat3 drov_rxyz(vec3 e) {
    return drov_rx(e.x) * drov_ry(e.y) * drov_rz(e.z);
}

DrovConstraint drov_constraint(int id, DrovClip c, int aux, float tau, int ocBase, float weight,
                               int extFlags) {
    DrovConstraint k;
    k.ok = false;
    k.cr = mat3(1.0);
    k.ca = vec3(0.0);
    k.cd = vec3(0.0);
    if (weight <= 0.0 || (extFlags & 4) == 0) return k;
    int bones = drov_lin(ocBase + 14);
    vec3 e = drov_pose(id, c, aux, tau, (bones >> 16) & 255, weight).t;
    k.ca = drov_pose(id, c, aux, tau, (bones >> 8) & 255, weight).t;
    k.cd = drov_pose(id, c, aux, tau, bones & 255, weight).t;
    k.cr = drov_rxyz(e * weight);
    k.ok = true;
    return k;
}

vec3 drov_cam(vec3 p, DrovPose pose, DrovConstraint k, float w, mat3 A, vec3 B, vec3 delta) {
    vec3 m = drov_rot(pose.q, p * pose.s) + pose.t;
    if (k.ok) m = k.ca + k.cr * (m - k.ca) + w * k.cd;
    return A * m + B + w * delta;
}

float drov_wrap(float x) {
    return atan(sin(x), cos(x));
}

// The game's hand sway R = XP(a) · YP(b), solved from n = R nb, applied to v.
vec3 drov_sway_apply(vec3 nb, vec3 n, vec3 v) {
    float r = length(nb.xz);
    float phi = atan(nb.z, nb.x);
    float t = acos(clamp(n.x / max(r, 1e-9), -1.0, 1.0));
    float b1 = drov_wrap(phi + t);
    float b2 = drov_wrap(phi - t);
    float b = abs(b1) < abs(b2) ? b1 : b2;
    vec3 m = vec3(cos(b) * nb.x + sin(b) * nb.z, nb.y, -sin(b) * nb.x + cos(b) * nb.z);
    float a = drov_wrap(atan(n.z, n.y) - atan(m.z, m.y));
    vec3 w = vec3(cos(b) * v.x + sin(b) * v.z, v.y, -sin(b) * v.x + cos(b) * v.z);
    return vec3(w.x, cos(a) * w.y - sin(a) * w.z, sin(a) * w.y + cos(a) * w.z);
}

// Which hand and which of the game's bow-use offsets explain where the
// carrier was observed.
vec3 drov_bow_resolve(vec3 normalCam, vec3 anchorCam, vec3 anchor, int id, float tau,
                      inout bool left) {
    float held = id == DROV_BOW_PIN_CLIP ? max(tau * 20.0 - 1.0, 0.0) : 0.0;
    float x = held / 20.0;
    float power = min((x * x + 2.0 * x) / 3.0, 1.0);
    vec3 nb = normalize(DROV_BOW_R1 *
                        vec3(0.7071067811865476, 0.0, -0.7071067811865476 / (1.0 + 0.2 * power)));
    vec3 c = anchor - DROV_BOW_HAND;
    vec3 q = DROV_BOW_B2 * c;
    vec3 pq = vec3(q.x, q.y, q.z * (1.0 + 0.2 * power) + 0.04 * power);
    vec3 dArm = DROV_BOW_T1 + DROV_BOW_R1 * pq - c;
    float best = 1e30;
    vec3 bestD = vec3(0.0);
    bool bestLeft = left;
    for (int h = 0; h < 2; ++h) {
        vec3 sgn = h == 1 ? vec3(-1.0, 1.0, 1.0) : vec3(1.0);
        vec3 n = normalize(normalCam) * sgn;
        vec3 obs = anchorCam * sgn;
        vec3 plain = drov_sway_apply(vec3(0.0, 0.0, -1.0), n, anchor);
        vec3 e = plain - obs;
        if (dot(e, e) < best) {
            best = dot(e, e);
            bestD = vec3(0.0);
            bestLeft = h == 1;
        }
        vec3 d = drov_sway_apply(nb, n, dArm);
        vec3 bow = drov_sway_apply(nb, n, anchor) + d;
        e = bow - obs;
        if (dot(e, e) < best) {
            best = dot(e, e);
            bestD = d * sgn;
            bestLeft = h == 1;
        }
    }
    left = bestLeft;
    return bestD;
}

struct DrovVertex {
    vec3 pos;
    vec3 normal;
    vec4 color;
    vec2 uv;
    int cls;
    int flags;
    vec3 p;
    vec3 disc;
    vec3 discN;
    vec3 discU;
    vec3 circle;
};

DrovVertex drov_viewmodel(vec3 position, vec3 normal, vec4 colour, vec2 uv) {
    DrovVertex r;
    r.pos = position;
    r.normal = normal;
    r.color = colour;
    r.uv = uv;
    r.cls = 0;
    r.flags = 0;
    r.p = vec3(0.0);
    r.disc = vec3(0.0);
    r.discN = vec3(0.0, 0.0, 1.0);
    r.discU = vec3(0.0);
    r.circle = vec3(0.0);

    gSize = textureSize(Sampler0, 0);
    vec2 pix = uv * vec2(gSize);
    ivec2 p = ivec2(floor(pix));
    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, gSize))) return r;
    vec4 carrier = texelFetch(Sampler0, p, 0);
    if (int(carrier.a * 255.0 + 0.5) < 254) return r;
    int cw = drov_rgb(carrier);
    int dx = cw >> 12;
    int dy = cw & 4095;
    gO = p - ivec2(dx, dy);
    if (gO.x < 0 || gO.y < 0 || gO.x + 8 > gSize.x) return r;
    gW = 1;
    if (drov_hdr(0) != DROV_MARK0) return r;
    vec2 f = fract(pix);
    int physical = (f.x > 0.5 ? 1 : 0) + (f.y > 0.5 ? 2 : 0);
    bool teamArm = fract(2.0 * f.x) < 0.375;
    // The whole header row, reload phases included, lies in the texture.
    if (drov_hdr(1) != DROV_MARK1 || gO.x + 136 > gSize.x) return r;
    int size = drov_hdr(2);
    int w = size >> 12;
    int h = size & 4095;
    if (w <= 0 || gO.x + w > gSize.x || gO.y + h > gSize.y) return r;
    gW = w;
    int counts = drov_hdr(3);
    int nf = counts >> 8;
    gNb = counts & 255;
    int face = dy * w + dx - w;
    int skinDir = 0;
    if (face >= nf) {
        int sk0 = drov_hdr(39);
        if (sk0 < w || sk0 + 2 > w * h || drov_lin(sk0) != DROV_MARK_SKINS) return r;
        int ns = drov_lin(sk0 + 1);
        int t = dy * w + dx - (sk0 + 2 + ns);
        if (nf <= 0 || t < 0 || t >= ns * nf) return r;
        skinDir = sk0 + 2 + t / nf;
        face = t % nf;
    }
    if (face < 0 || face >= nf || gNb <= 0) return r;
    int fd0 = drov_hdr(4);
    gBf0 = drov_hdr(5);
    int skinY = drov_hdr(6) & 4095;
    int ext0 = drov_hdr(35);
    vec3 pmin = vec3(drov_fix(drov_hdr(7), 4096.0), drov_fix(drov_hdr(8), 4096.0), drov_fix(drov_hdr(9), 4096.0));
    vec3 prng = vec3(drov_fix(drov_hdr(10), 4096.0), drov_fix(drov_hdr(11), 4096.0), drov_fix(drov_hdr(12), 4096.0));
    gTmin = vec3(drov_fix(drov_hdr(13), 4096.0), drov_fix(drov_hdr(14), 4096.0), drov_fix(drov_hdr(15), 4096.0));
    gTrng = vec3(drov_fix(drov_hdr(16), 4096.0), drov_fix(drov_hdr(17), 4096.0), drov_fix(drov_hdr(18), 4096.0));
    mat3 A;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) A[col][row] = drov_fix(drov_hdr(19 + 3 * row + col), 1048576.0);
    vec3 B = vec3(drov_fix(drov_hdr(28), 1048576.0), drov_fix(drov_hdr(29), 1048576.0), drov_fix(drov_hdr(30), 1048576.0));
    vec3 anchor = vec3(drov_fix(drov_hdr(31), 1048576.0), drov_fix(drov_hdr(32), 1048576.0), drov_fix(drov_hdr(33), 1048576.0));

    // Control word and time.
    int ctl = drov_rgb(colour);
    int clipId = ctl == 0xFFFFFF ? 0 : ctl >> 20;
    int start = (ctl >> 10) & 1023;
    int aux = ctl & 1023;
    DrovClip clip = drov_clip(clipId);
    if (clip.count == 0) {
        bool phaseHasFrames = clipId == DROV_CLIP_RELOAD_SHELL &&
                              drov_clip(DROV_SHELL_TABLE0 + ((aux >> 7) & 7)).count > 0;
        if (!phaseHasFrames) {
            clipId = 0;
            clip = drov_clip(0);
        }
    }
    float now = drov_mod(frame.params.x * 24000.0, DROV_PERIOD);
    float elapsed = drov_mod(now - float(start) + DROV_PERIOD, DROV_PERIOD);
    if (elapsed > DROV_PERIOD - DROV_FUTURE) elapsed = 0.0;
    float tau = elapsed / 20.0;

    // Hand and the game's offsets.
    vec3 anchorCam = (frame.model_view * vec4(position, 1.0)).xyz;
    bool left = anchorCam.x < 0.0;
    vec3 specN = normalize(mat3(frame.model_view) * normal);
    bool spectator = abs(specN.y) > 0.8;
    vec3 bowD = vec3(0.0);
    if (spectator) {
        left = specN.y < 0.0;
    } else if ((drov_hdr(34) & 1) != 0) {
        bowD = drov_bow_resolve(specN, anchorCam, anchor, clipId, tau, left);
    }
    int code = physical;
    if (left && (code == 1 || code == 2)) code = 3 - code;
    int base = fd0 + DROV_FACE_PX * face;
    int classPx = drov_lin(base + 13);
    int cls = (classPx >> 20) & 15;
    int flags = (classPx >> 16) & 15;
    if ((flags & DROV_FLAG_BACK) != 0) code ^= 1;
    if ((flags & DROV_FLAG_TRI) != 0 && code == 1) code = 3;
    bool pair = (classPx & 1) == 1;
    int head = drov_lin(base);
    int bone = head >> 16;
    if (bone >= gNb) return r;

    ivec2 skin = ivec2(0, skinY);
    if (skinDir != 0) {
        int sd = drov_lin(skinDir);
        skin = ivec2(sd >> 12, sd & 4095);
    }
    if ((flags & DROV_FLAG_SKIN2) != 0) {
        int s2 = drov_hdr(36);
        skin = ivec2(s2 >> 12, s2 & 4095);
    }
    int uvw = drov_lin(base + 1 + code);
    vec2 texUv = (vec2(gO + skin) + vec2(float(uvw >> 12), float(uvw & 4095)) / 4.0) / vec2(gSize);
    if (teamArm) {
        int ta = drov_hdr(38);
        int tx = ta >> 12;
        int ty = ta & 4095;
        if (tx >= 2048) tx -= 4096;
        if (ty >= 2048) ty -= 4096;
        texUv += vec2(tx, ty) / vec2(gSize);
    }

    float fovAim = 70.0;
    vec3 delta = vec3(0.0);
    int nlut = 0;
    int extFlags = 0;
    if (ext0 > 0) {
        int eh = drov_lin(ext0 + 1);
        extFlags = (eh >> 16) & 255;
        nlut = (eh >> 8) & 255;
        if ((extFlags & 1) != 0) {
            fovAim = float(drov_lin(ext0 + 2) & 4095) / 10.0;
            delta = drov_fix3(ext0 + 3, 1048576.0);
        }
    }
    int ocBase = ext0 + 7 + nlut;
    mat3 viewInv = transpose(mat3(frame.model_view));
    vec3 anchorRest = anchor * (left ? vec3(-1.0, 1.0, 1.0) : vec3(1.0)) + bowD;
    vec3 vanillaOff = anchorCam - anchorRest;

    int packedN = head & 65535;
    if ((flags & DROV_FLAG_TRI) != 0) {
        int slot = code == 0 ? 2 : (code == 2 ? 7 : 8);
        if (code != 1) packedN = drov_lin(base + slot) & 65535;
    }
    if (pair) {
        int nt = drov_hdr(37) + 3 * face;
        int a = drov_lin(nt), b = drov_lin(nt + 1), c = drov_lin(nt + 2);
        packedN = code == 0 ? a >> 8 : (code == 1 ? ((a & 255) << 8) + (b >> 16) : (code == 2 ? b & 65535 : c >> 8));
    }
    vec3 nLocal = drov_normal(packedN);
    int pa = drov_lin(base + 5 + 2 * code);
    int pb = drov_lin(base + 6 + 2 * code);
    vec3 q = vec3(float(pa >> 8), float(((pa & 255) << 8) + (pb >> 16)), float(pb & 65535));
    vec3 local = pmin + q / 65535.0 * prng;

    // The pose query; flashes and shells change it.
    int qClip = clipId;
    DrovClip qc = clip;
    int qAux = aux;
    float qTau = tau;
    int qBone = bone;
    bool hidden = false;
    float tms = tau * 1000.0 - DROV_FLASH_DELAY_MS;
    vec2 flashOffset = vec2(0.0);
    float flashEdge = 0.0;
    bool shell = false;
    bool aimedShell = false;
    float age = 0.0;
    float own = 0.0;
    vec3 shellPoint = vec3(0.0);
    vec3 shellDir = vec3(0.0);
    int sb = ocBase + DROV_EXT_SHELL_OFS;
    if (cls == DROV_CLS_FLASH) {
        bool fire = clipId == 4 || clipId == 10 || clipId == 12;
        hidden = !(fire && tms >= 0.0 && tms <= DROV_FLASH_MS && (extFlags & DROV_EXT_FLAG_FLASH) != 0);
        flashEdge = float(head & 65535) / DROV_FLASH_SIZE_Q;
        uint hsh = uint(start) * 2654435761u;
        hsh ^= hsh >> 16;
        int quarter = (int(hsh & 3u) + int(floor(tms / DROV_FLASH_STEP_MS))) & 3;
        vec2 o = vec2(float(code & 1) - 0.5, 0.5 - float((code >> 1) & 1));
        for (int i = 0; i < quarter; ++i) o = vec2(-o.y, o.x);
        flashOffset = o;
        if ((extFlags & DROV_EXT_FLAG_FLASH_FOLLOW) == 0) qTau = 0.0;
    } else if (cls == DROV_CLS_SHELL) {
        int sw = ctl;
        int inst = (classPx >> 4) & 15;
        int count = (sw >> 7) & 15;
        hidden = (extFlags & DROV_EXT_FLAG_SHELL) == 0 || sw == 0 || sw == 0xFFFFFF || inst >= count;
        int sbw = drov_lin(sb);
        float delay = float(drov_lin(sb + 13) >> 12) / 1000.0;
        float life = float(drov_lin(sb + 13) & 4095) / 1000.0;
        float cyc = float(drov_lin(sb + 14) >> 12) / 50.0;
        float gp0 = float((sw >> 3) & 15);
        float gp1 = float(sw & 7);
        if (gp0 == 0.0) gp0 = cyc;
        if (gp1 == 0.0) gp1 = cyc;
        float sumg = inst == 0 ? 0.0 : (inst == 1 ? gp0 : gp0 + gp1 + float(inst - 2) * cyc);
        float t0 = float((sw >> 12) & 4095) / 4.0;
        float a0 = drov_mod(now - t0 + DROV_PERIOD, DROV_PERIOD);
        age = (a0 + sumg) / 20.0 - delay;
        if (a0 > DROV_PERIOD - DROV_FUTURE || age < 0.0 || age >= life) hidden = true;
        own = drov_mod(t0 - sumg + DROV_PERIOD, DROV_PERIOD);
        int alt = (sw >> 11) & 1;
        int smode = (sbw >> 4) & 15;
        bool leftGun = smode == 2 && (alt ^ (inst & 1)) == 1;
        aimedShell = smode == 1 && alt == 1;
        qClip = (leftGun || aimedShell) ? 10 : 4;
        qc = drov_clip(qClip);
        qAux = aimedShell ? 272 : 1;
        qTau = delay;
        qBone = leftGun ? (sbw >> 8) & 255 : (sbw >> 16) & 255;
        shellPoint = drov_fix3(leftGun ? sb + 7 : sb + 1, 4096.0);
        shellDir = drov_fix3(leftGun ? sb + 10 : sb + 4, 1048576.0);
        shell = true;
        cls = 0;
    }
    r.cls = cls;
    r.flags = flags;
    r.color = vec4(1.0);
    r.uv = texUv;
    if (hidden) {
        r.pos = vec3(0.0);
        return r;
    }

    vec3 aim = drov_aim(ext0, qClip, qc, qAux, qTau);
    DrovPose pose = drov_pose(qClip, qc, qAux, qTau, qBone, aim.y);
    DrovConstraint cn = drov_constraint(qClip, qc, qAux, qTau, ocBase, aim.y, extFlags);
    float kk = length(vec3(A[0][0], A[1][0], A[2][0]));
    float sup = spectator ? 1.0 : clamp(aim.y, 0.0, 1.0);
    vec3 mirror = left ? vec3(-1.0, 1.0, 1.0) : vec3(1.0);

    if (r.cls == DROV_CLS_FLASH) {
        vec3 fcam = drov_cam(local, pose, cn, aim.y, A, B, delta) +
                    vec3(flashOffset * flashEdge * kk, 0.0);
        fcam *= mirror;
        r.p = fcam;
        float fov = 70.0 + (fovAim - 70.0) * aim.z;
        float k = DROV_HUD_TAN / tan(radians(fov) / 2.0);
        r.pos = position + viewInv * (vec3(fcam.xy * k, fcam.z) - anchorRest - sup * vanillaOff);
        r.normal = normalize(viewInv * vec3(0.0, 0.0, 1.0));
        return r;
    }
    if (shell) {
        {
            vec3 sp0 = drov_cam(shellPoint, pose, cn, aim.y, A, B, delta);
            vec3 sdc = A * (cn.cr * drov_rot(pose.q, shellDir));
            float rs = 0.5 + 0.5 * sin(own * 0.71 + 0.4);
            vec3 rr = 0.5 + 0.5 * sin(own * vec3(0.61, 0.83, 1.07) + vec3(1.1, 2.3, 0.2));
            vec2 rw = sin(own * vec2(0.93, 0.57) + vec2(2.0, 0.7));
            int s14 = drov_lin(sb + 14);
            int s15 = drov_lin(sb + 15);
            int s16 = drov_lin(sb + 16);
            float speed = float(s14 & 4095) / 8.0 + float(s15 >> 12) / 8.0 * rs;
            float gravity = float(s15 & 4095);
            vec3 sc = sp0 + sdc * speed * age;
            sc.y -= 0.5 * gravity * kk * age * age;
            float spinXY = float((s16 >> 16) & 255);
            float spinZ = float((s16 >> 8) & 255);
            float startSpin = float(s16 & 255) / 16.0;
            vec3 e = startSpin * rr + vec3(spinXY * rw.x, spinXY * rw.y, spinZ) * age;
            mat3 R = drov_rxyz(e);
            vec3 cl = R * local;
            vec3 nr = R * nLocal;
            vec3 scam = (sc + vec3(cl.x * kk, cl.y * kk, cl.z / 16.0)) * mirror;
            vec3 sn = vec3(nr.x, nr.y, nr.z * 16.0 * kk) * mirror;
            r.p = scam;
            float fov = aimedShell ? fovAim : 70.0;
            float k = DROV_HUD_TAN / tan(radians(fov) / 2.0);
            r.pos = position + viewInv * (vec3(scam.xy * k, scam.z) - anchorRest - sup * vanillaOff);
            r.normal = normalize(viewInv * sn);
            return r;
        }
    }

    vec3 cam = drov_cam(local, pose, cn, aim.y, A, B, delta) * mirror;
    vec3 ncam = (A * (cn.cr * drov_rot(pose.q, nLocal))) * mirror;
    r.p = cam;
    if (r.cls >= 1 && r.cls <= 4 && (extFlags & 2) != 0) {
        vec3 dc = drov_fix3(ocBase + 1, 4096.0);
        vec3 dn = drov_fix3(ocBase + 4, 1048576.0);
        vec3 du = drov_fix3(ocBase + 7, 1048576.0);
        float apothem = drov_fix(drov_lin(ocBase + 10), 4096.0);
        vec3 dp = drov_fix3(ocBase + 11, 4096.0);
        vec3 cC = drov_cam(dc, pose, cn, aim.y, A, B, delta);
        vec3 cU = drov_cam(dc + du * apothem, pose, cn, aim.y, A, B, delta) - cC;
        vec3 cP = drov_cam(dp, pose, cn, aim.y, A, B, delta);
        vec3 cN = A * (cn.cr * drov_rot(pose.q, dn));
        r.disc = cC * mirror;
        r.discN = cN * mirror;
        r.discU = cU * mirror;
        cP *= mirror;
        r.circle = vec3(DROV_CIRCLE_CENTER * cP.x, DROV_CIRCLE_CENTER * cP.y, DROV_CIRCLE * aim.x);
    }
    float fov = 70.0 + (fovAim - 70.0) * aim.z;
    float k = DROV_HUD_TAN / tan(radians(fov) / 2.0);
    vec3 camScaled = vec3(cam.xy * k, cam.z);
    vec3 eps = vec3(0.0);
    vec3 basePos = position;
    if ((flags & DROV_FLAG_TRI) != 0 || pair) {
        eps = DROV_CARRIER_EPS_TRI * vec3(1.0 - float(physical & 1), 1.0 - float((physical >> 1) & 1), 0.0);
        basePos -= viewInv * eps;
    }
    vec3 keep = (1.0 - sup) * (vanillaOff - eps);
    r.pos = basePos + viewInv * (camScaled - anchorRest - sup * (vanillaOff - eps));
    if (r.cls == DROV_CLS_LENS) {
        r.p = camScaled + keep;
        r.circle = vec3(aim.x, aim.y, 0.0);
    }
    r.normal = normalize(viewInv * ncam);
    return r;
}

vec4 minecraft_mix_light(vec3 l0, vec3 l1, vec3 n, vec4 colour) {
    float light = max(0.0, dot(l0, n)) + max(0.0, dot(l1, n));
    float factor = min(1.0, light * MINECRAFT_LIGHT_POWER + MINECRAFT_AMBIENT_LIGHT);
    return vec4(colour.rgb * factor, colour.a);
}

void main() {
    vec3 position = (frame.pose * vec4(Position, 1.0)).xyz;
    int packed = int(NormalTint);
    vec3 inNormal = vec3(float(bitfieldExtract(packed, 0, 8)), float(bitfieldExtract(packed, 8, 8)),
                         float(bitfieldExtract(packed, 16, 8))) / 127.0;
    int tint = bitfieldExtract(packed, 24, 8);
    mat3 nm = mat3(frame.normal0.xyz, frame.normal1.xyz, frame.normal2.xyz);
    vec3 n = clamp(normalize(nm * inNormal), -1.0, 1.0);
    n = trunc(n * 127.0) / 127.0;
    vec4 colour = vec4(1.0);
    if (tint >= 0 && tint < min(int(frame.params.z), 4)) colour = frame.tints[tint];

    DrovVertex v = drov_viewmodel(position, n, colour, UV0);
    gl_Position = frame.proj * frame.model_view * vec4(v.pos, 1.0);
    vertexColor = (v.cls == DROV_CLS_FLASH || v.cls == DROV_CLS_TRACER)
                      ? v.color
                      : minecraft_mix_light(frame.light0.xyz, frame.light1.xyz, v.normal, v.color);
    lightMapColor = (v.flags & 1) != 0 ? vec4(1.0) : vec4(frame.light_map.rgb, 1.0);
    texCoord0 = v.uv;
    faceClass = v.cls;
    camP = v.p;
    discC = v.disc;
    discN = v.discN;
    discU = v.discU;
    circleOut = v.circle;
}
