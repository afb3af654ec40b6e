// The page's background: two blocky figures with their weapons in front of
// a sandstone wall, lit by a low evening sun, drawn with WebGL2. The wall
// plane is tied to the page's root font size, so the figures stay in the gap
// between the panels at every window size.

import { guns } from "./assets/guns.js";

// ---------------------------------------------------------------- constants

export const ROOT_PX = 16;
export const UNIT = 11;
export const FOCUS = 13;
export const SHIFT = -2;
export const BASE = 6.5;
export const WALL_Z = -20;
export const CAMERA = [13, 15, 96];
export const SHADOW_SIZE = 2048;
export const WALL = { x0: FOCUS - 128, x1: FOCUS + 128, y1: 112 };
export const FLOOR_Z1 = 80;
const normalised = (v) => {
  const l = Math.hypot(...v);
  return v.map((c) => c / l);
};
export const SUN = normalised([-0.45, 0.42, 0.79]);
export const LIGHT = {
  sun: [1.32, 0.78, 0.5],
  actorSun: [1.12, 0.92, 0.76],
  sky: [0.16, 0.22, 0.42],
  ground: [0.3, 0.22, 0.14],
  fillDir: normalised([0.75, 0.15, 0.6]),
  fill: [0.1, 0.15, 0.28],
};
export const SHOULDER_TO_HAND = 9.2;

// ---------------------------------------------------------------- matrices
// 4 × 4, column-major, applied to column vectors.

const deg = (d) => (d * Math.PI) / 180;

export const mat4 = {
  identity: () => new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]),
  multiply(a, b) {
    const out = new Float32Array(16);
    for (let c = 0; c < 4; c++) {
      for (let r = 0; r < 4; r++) {
        let s = 0;
        for (let k = 0; k < 4; k++) s += a[k * 4 + r] * b[c * 4 + k];
        out[c * 4 + r] = s;
      }
    }
    return out;
  },
  chain: (...ms) => ms.reduce((acc, m) => mat4.multiply(acc, m)),
  translation: ([x, y, z]) => new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]),
  scaling: (s) => new Float32Array([s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1]),
  rotationX(a) {
    const c = Math.cos(a), s = Math.sin(a);
    return new Float32Array([1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1]);
  },
  rotationY(a) {
    const c = Math.cos(a), s = Math.sin(a);
    return new Float32Array([c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1]);
  },
  rotationZ(a) {
    const c = Math.cos(a), s = Math.sin(a);
    return new Float32Array([c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
  },
  axes: (x, y, z) => new Float32Array([...x, 0, ...y, 0, ...z, 0, 0, 0, 0, 1]),
  frustum(l, r, b, t, n, f) {
    return new Float32Array([
      (2 * n) / (r - l), 0, 0, 0,
      0, (2 * n) / (t - b), 0, 0,
      (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1,
      0, 0, (-2 * f * n) / (f - n), 0]);
  },
  ortho(l, r, b, t, n, f) {
    return new Float32Array([
      2 / (r - l), 0, 0, 0,
      0, 2 / (t - b), 0, 0,
      0, 0, -2 / (f - n), 0,
      -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1]);
  },
  lookAt(eye, target, up) {
    const z = normalised(sub(eye, target));
    const x = normalised(cross(up, z));
    const y = cross(z, x);
    return new Float32Array([
      x[0], y[0], z[0], 0,
      x[1], y[1], z[1], 0,
      x[2], y[2], z[2], 0,
      -dot(x, eye), -dot(y, eye), -dot(z, eye), 1]);
  },
  apply(m, [x, y, z], w = 1) {
    return [0, 1, 2].map((r) => m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r] * w);
  },
};

const add = (a, b) => a.map((v, i) => v + b[i]);
const sub = (a, b) => a.map((v, i) => v - b[i]);
const scale = (a, k) => a.map((v) => v * k);
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

// ---------------------------------------------------------------- meshes

export function quad(p00, p10, p11, p01, [u, v, w, h]) {
  return [
    { p: p00, t: [u, v] },
    { p: p10, t: [u + w, v] },
    { p: p11, t: [u + w, v + h] },
    { p: p01, t: [u, v + h] },
  ];
}

export function gunQuads(gun) {
  const out = [];
  const q = gun.quads;
  for (let i = 0; i + 20 <= q.length; i += 20) {
    const corners = [];
    for (let c = 0; c < 4; c++) {
      const o = i + c * 5;
      corners.push({ p: [q[o], q[o + 1], q[o + 2]], t: [q[o + 3], q[o + 4]] });
    }
    out.push(corners);
  }
  return out;
}

// The vertex data of a quad list: 12 floats per vertex, 4 vertices and 6
// indices per quad.
export function meshData(quads) {
  if (quads.length > 16384) throw new Error("mesh too large");
  const vertices = new Float32Array(quads.length * 48);
  const indices = new Uint16Array(quads.length * 6);
  quads.forEach((corners, q) => {
    const [p0, p1, p2] = corners.map((c) => c.p);
    const normal = normalised(cross(sub(p1, p0), sub(p2, p0)));
    const us = corners.map((c) => c.t[0]), vs = corners.map((c) => c.t[1]);
    const bounds = [Math.min(...us) + 0.5, Math.min(...vs) + 0.5, Math.max(...us) - 0.5, Math.max(...vs) - 0.5];
    corners.forEach((c, k) => vertices.set([...c.p, ...normal, ...c.t, ...bounds], (q * 4 + k) * 12));
    indices.set([4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3], q * 6);
  });
  return { vertices, indices };
}

export function createMesh(gl, quads) {
  const { vertices, indices } = meshData(quads);
  const vao = gl.createVertexArray();
  gl.bindVertexArray(vao);
  const vbo = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, vbo);
  gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STATIC_DRAW);
  const ibo = gl.createBuffer();
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, ibo);
  gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);
  [[0, 3, 0], [1, 3, 12], [2, 2, 24], [3, 4, 32]].forEach(([location, size, offset]) => {
    gl.enableVertexAttribArray(location);
    gl.vertexAttribPointer(location, size, gl.FLOAT, false, 48, offset);
  });
  gl.bindVertexArray(null);
  return { vao, count: indices.length };
}

// ---------------------------------------------------------------- textures

export function roundEven(v) {
  const f = Math.floor(v);
  const d = v - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return f % 2 === 0 ? f : f + 1;
}

export function loadImage(url) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(`yüklenemedi: ${url}`));
    image.src = url;
  });
}

export function imagePixels(image) {
  const canvas = document.createElement("canvas");
  canvas.width = image.width;
  canvas.height = image.height;
  const ctx = canvas.getContext("2d", { willReadFrequently: true });
  ctx.drawImage(image, 0, 0);
  return ctx.getImageData(0, 0, image.width, image.height);
}

// Transparent texels take the mean colour of their opaque neighbours, so
// linear filtering at a layer's edge blends towards that colour, not black.
export function bleed(pixels) {
  const { width, height, data } = pixels;
  const source = data.slice();
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      if (source[o + 3] >= 128) {
        data[o + 3] = 255;
        continue;
      }
      data[o + 3] = 0;
      let r = 0, g = 0, b = 0, n = 0;
      for (let dy = -1; dy <= 1; dy++) {
        for (let dx = -1; dx <= 1; dx++) {
          if (!dx && !dy) continue;
          const nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const p = (ny * width + nx) * 4;
          if (source[p + 3] < 128) continue;
          r += source[p]; g += source[p + 1]; b += source[p + 2]; n++;
        }
      }
      if (n) {
        data[o] = roundEven(r / n);
        data[o + 1] = roundEven(g / n);
        data[o + 2] = roundEven(b / n);
      }
    }
  }
  return pixels;
}

export function createTexture(gl, pixels) {
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texStorage2D(gl.TEXTURE_2D, 1, gl.SRGB8_ALPHA8, pixels.width, pixels.height);
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, gl.RGBA, gl.UNSIGNED_BYTE,
    new Uint8Array(pixels.data.buffer, pixels.data.byteOffset, pixels.data.byteLength));
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return { texture, size: [pixels.width, pixels.height] };
}

// ---------------------------------------------------------------- wall and floor

export function noise(x, y, seed = 0) {
  let h = Math.imul(x, 374761393) ^ Math.imul(y, 668265263) ^ Math.imul(seed + 1, 1274126177);
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
}

const colour = (code) => [1, 3, 5].map((i) => parseInt(code.slice(i, i + 2), 16));
const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const shade = (c, k) => c.map((v) => Math.min(255, Math.max(0, v * k)));
const mod = (a, n) => ((a % n) + n) % n;

export const SAND = ["#e8d0a4", "#e1c79a", "#d9bd8f", "#d0b284"].map(colour);
export const PAINT = colour("#1b2238");
const FLOOR_TONES = [colour("#cdbb93"), colour("#bfab82")];

export const LETTERS = {
  Q: [".#####.", "##...##", "##...##", "##...##", "##...##", "##.#.##", "##.####", ".######", "....###"],
  U: ["##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "#######", ".#####."],
  E: ["######", "######", "##....", "##....", "#####.", "##....", "##....", "######", "######"],
  N: ["##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##", "##...##", "##...##"],
  K: ["##...##", "##..##.", "##.##..", "####...", "###....", "####...", "##.##..", "##..##.", "##...##"],
};

const TEXT = "QUENK";
const wordWidth = [...TEXT].reduce((w, ch) => w + LETTERS[ch][0].length, 0) + TEXT.length - 1;
// An odd width puts the extra column on the right of the focus column.
export const WORDMARK = { text: TEXT, x: FOCUS - Math.floor(wordWidth / 2), y: 39, width: wordWidth };

export function wordmarkAt(x, y) {
  const row = WORDMARK.y + 8 - y;
  if (row < 0 || row > 8) return false;
  let column = x - WORDMARK.x;
  for (const ch of WORDMARK.text) {
    const glyph = LETTERS[ch];
    const width = glyph[0].length;
    if (column >= 0 && column < width) return glyph[row][column] === "#";
    column -= width + 1;
  }
  return false;
}

export function sandstone(x, y, seed) {
  const grain = noise(x, y, seed);
  let c = grain < 0.5 ? SAND[1] : grain < 0.78 ? SAND[0] : grain < 0.94 ? SAND[2] : SAND[3];
  c = shade(c, 0.96 + 0.08 * noise(Math.floor(x / 16), Math.floor(y / 16), seed + 3));
  const lx = mod(x, 16), ly = mod(y, 16);
  if ((ly === 4 || ly === 10) && noise(Math.floor(x / 4), y, seed + 7) < 0.62) c = shade(c, 0.93);
  if (ly === 15) c = shade(c, 1.05);
  if (ly === 0 || lx === 0) c = shade(c, 0.9);
  return c;
}

export function wallTexel(x, y) {
  let c = sandstone(x, y, 1);
  if (y < 16) {
    c = shade(c, 0.95);
    if (y === 11) c = shade(c, 0.84);
    if (y === 12) c = shade(c, 1.04);
  }
  if (y < 5) c = shade(c, 0.86 + 0.028 * y + 0.04 * noise(x, y, 5));
  if (wordmarkAt(x - 115, y)) c = mix(c, PAINT, 0.8 + 0.16 * noise(x, y, 11));
  return c;
}

export function floorTexel(x, y) {
  const row = Math.floor(y / 16);
  const sx = row % 2 === 1 ? x + 8 : x;
  const lx = mod(sx, 16), ly = mod(y, 16);
  let c = mix(FLOOR_TONES[0], FLOOR_TONES[1], noise(Math.floor(sx / 16), row, 31));
  c = shade(c, 0.95 + 0.1 * noise(x, y, 33));
  if (lx === 0 || ly === 0) c = shade(c, 0.8);
  if (lx === 15 || ly === 15) c = shade(c, 1.04);
  return c;
}

// RGBA pixels painted texel by texel; y counts upward from the bottom row.
export function paintTexture(width, height, paint) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let r = 0; r < height; r++) {
    const y = height - 1 - r;
    for (let x = 0; x < width; x++) {
      const c = paint(x, y);
      const o = (r * width + x) * 4;
      for (let i = 0; i < 3; i++) data[o + i] = Math.min(255, Math.max(0, roundEven(c[i])));
      data[o + 3] = 255;
    }
  }
  return { width, height, data };
}

export function environmentQuads() {
  const { x0, x1, y1 } = WALL;
  return {
    wall: [quad([x0, y1, WALL_Z], [x1, y1, WALL_Z], [x1, 0, WALL_Z], [x0, 0, WALL_Z], [0, 0, 256, 112])],
    floor: [quad([x0, 0, WALL_Z], [x1, 0, WALL_Z], [x1, 0, FLOOR_Z1], [x0, 0, FLOOR_Z1], [0, 0, 256, 100])],
  };
}

export function buildEnvironment(gl) {
  const { wall, floor } = environmentQuads();
  return [
    { ...createTexture(gl, paintTexture(256, 112, wallTexel)), mesh: createMesh(gl, wall) },
    { ...createTexture(gl, paintTexture(256, 100, floorTexel)), mesh: createMesh(gl, floor) },
  ];
}

// ---------------------------------------------------------------- figures

export const PARTS = {
  head: { pivot: [0, 24, 0], from: [-4, 0, -4], size: [8, 8, 8], uv: [0, 0], over: [32, 0], grow: 0.5 },
  body: { pivot: [0, 12, 0], from: [-4, 0, -2], size: [8, 12, 4], uv: [16, 16], over: [16, 32], grow: 0.25 },
  rightArm: { pivot: [-5, 22, 0], from: [-3, -10, -2], size: [4, 12, 4], uv: [40, 16], over: [40, 32], grow: 0.25 },
  leftArm: { pivot: [5, 22, 0], from: [-1, -10, -2], size: [4, 12, 4], uv: [32, 48], over: [48, 48], grow: 0.25 },
  rightLeg: { pivot: [-2, 12, 0], from: [-2, -12, -2], size: [4, 12, 4], uv: [0, 16], over: [0, 32], grow: 0.25 },
  leftLeg: { pivot: [2, 12, 0], from: [-2, -12, -2], size: [4, 12, 4], uv: [16, 48], over: [0, 48], grow: 0.25 },
};

export function skinBox([a, b, c], [w, h, d], [u, v], g) {
  const x0 = a - g, x1 = a + w + g, y0 = b - g, y1 = b + h + g, z0 = c - g, z1 = c + d + g;
  return [
    quad([x0, y1, z0], [x1, y1, z0], [x1, y1, z1], [x0, y1, z1], [u + d, v, w, d]),
    quad([x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1], [u + d + w, v, w, d]),
    quad([x0, y1, z0], [x0, y1, z1], [x0, y0, z1], [x0, y0, z0], [u, v + d, d, h]),
    quad([x0, y1, z1], [x1, y1, z1], [x1, y0, z1], [x0, y0, z1], [u + d, v + d, w, h]),
    quad([x1, y1, z1], [x1, y1, z0], [x1, y0, z0], [x1, y0, z1], [u + d + w, v + d, d, h]),
    quad([x1, y1, z0], [x0, y1, z0], [x0, y0, z0], [x1, y0, z0], [u + 2 * d + w, v + d, w, h]),
  ];
}

export const ACTORS = [
  {
    skin: "ct", gun: "m4a4", at: [4.6, 0, 1.5], yaw: 18, look: [-12, 2], rightArm: [-44, 20],
    hold: { grip: [0, 6.8, -14.9], scale: 0.54, heading: 52, elevation: -34, roll: -18, support: 10 },
    stance: 3, phase: 0,
  },
  {
    skin: "t", gun: "ak47", at: [20.8, 0, -3], yaw: -12, look: [8, 1], rightArm: [-40, 30],
    hold: { grip: [0, -1, 0.9], scale: 0.54, heading: 70, elevation: 22, roll: 12, support: 8 },
    stance: 4, phase: 2.1,
  },
];

const PART_NAMES = Object.keys(PARTS);

function armDirection(pitch, yaw) {
  return mat4.apply(mat4.multiply(mat4.rotationY(deg(yaw)), mat4.rotationX(deg(pitch))), [0, -1, 0], 0);
}

const aim = (d) => mat4.multiply(
  mat4.rotationY(Math.atan2(d[0], d[2])),
  mat4.rotationX(-Math.acos(Math.min(1, Math.max(-1, -d[1])))));

// The model matrices of one figure's six parts and of its weapon.
export function poseActor(actor, t, gaze) {
  const breath = Math.sin(1.35 * t + actor.phase);
  const sway = Math.sin(0.52 * t + 1.7 * actor.phase);
  const root = mat4.multiply(mat4.translation(actor.at),
    mat4.rotationY(deg(actor.yaw) + 0.22 * gaze.yaw + 0.012 * sway));

  const right = armDirection(actor.rightArm[0] + 1.3 * breath, actor.rightArm[1] + 0.9 * sway);
  const hand = add(PARTS.rightArm.pivot, scale(right, SHOULDER_TO_HAND));

  const { hold } = actor;
  const heading = deg(hold.heading + 0.7 * sway), elevation = deg(hold.elevation + 0.9 * breath);
  const forward = [Math.sin(heading) * Math.cos(elevation), Math.sin(elevation), Math.cos(heading) * Math.cos(elevation)];
  const back = scale(forward, -1);
  const side = normalised(cross([0, 1, 0], back));
  const turn = mat4.multiply(mat4.axes(side, cross(back, side), back), mat4.rotationZ(deg(hold.roll)));
  const weapon = mat4.chain(root, mat4.translation(hand), turn, mat4.scaling(hold.scale),
    mat4.translation(scale(hold.grip, -1)));

  let left;
  if (hold.support) {
    const support = add(add(hand, scale(forward, hold.support)), mat4.apply(turn, [0, -0.6, 0], 0));
    left = normalised(sub(support, PARTS.leftArm.pivot));
  } else {
    const [pitch = 0, yaw = 0] = actor.leftArm ?? [];
    left = armDirection(pitch - 0.7 * breath, yaw);
  }

  const rotations = {
    head: mat4.multiply(mat4.rotationY(deg(actor.look[0]) + 0.78 * gaze.yaw), mat4.rotationX(deg(actor.look[1]) + gaze.pitch)),
    body: mat4.identity(),
    rightArm: aim(right),
    leftArm: aim(left),
    rightLeg: mat4.multiply(mat4.rotationZ(deg(-actor.stance)), mat4.rotationX(deg(actor.stance))),
    leftLeg: mat4.multiply(mat4.rotationZ(deg(actor.stance)), mat4.rotationX(deg(-0.6 * actor.stance))),
  };
  const parts = PART_NAMES.map((name) => mat4.chain(root, mat4.translation(PARTS[name].pivot), rotations[name]));
  return { parts, weapon };
}

// ---------------------------------------------------------------- framing

export function frameOf(width, height, root, shift) {
  const r = Number.isFinite(root) && root > 0 ? root : ROOT_PX;
  const unit = (UNIT * r) / ROOT_PX;
  return {
    width, height, root: r, unit,
    originX: width / 2 - FOCUS * unit + (SHIFT + shift) * r,
    originBottom: BASE * r,
  };
}

export function cameraOf(frame, view) {
  const eye = [CAMERA[0] + 1.6 * view.x, CAMERA[1] + 0.8 * view.y, CAMERA[2]];
  const s = 20 / (eye[2] - WALL_Z);
  const { width, height, unit, originX, originBottom } = frame;
  const projection = mat4.frustum(
    (-originX / unit - eye[0]) * s,
    ((width - originX) / unit - eye[0]) * s,
    (-originBottom / unit - eye[1]) * s,
    ((height - originBottom) / unit - eye[1]) * s,
    20, 400);
  return { eye, viewProjection: mat4.multiply(projection, mat4.translation(scale(eye, -1))) };
}

export function lightMatrix() {
  const target = [FOCUS, 18, -6];
  return mat4.multiply(mat4.ortho(-62, 62, -40, 46, 120, 330),
    mat4.lookAt(add(target, scale(SUN, 220)), target, [0, 1, 0]));
}

// ---------------------------------------------------------------- shaders

const MAIN_VERTEX = `#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aBounds;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vBounds;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv;
  vBounds = aBounds;
  gl_Position = uViewProjection * world;
}`;

const MAIN_FRAGMENT = `#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
uniform sampler2DShadow uShadow;
uniform mat4 uLight;
uniform float uShadowTexel;
uniform vec3 uSunDirection;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFillDirection;
uniform vec3 uFill;
uniform vec2 uResolution;
uniform float uCoverage;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vBounds;
out vec4 outColour;

float shadowTerm(vec3 n, float facing) {
  vec3 p = vWorld + n * (0.05 + 0.25 * (1.0 - facing));
  vec4 l = uLight * vec4(p, 1.0);
  vec3 c = l.xyz / l.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int i = -1; i <= 1; i++) {
    for (int j = -1; j <= 1; j++) {
      sum += texture(uShadow, vec3(c.xy + vec2(float(i), float(j)) * uShadowTexel, c.z - 0.0006));
    }
  }
  return sum / 9.0;
}

vec3 aces(vec3 c) {
  return c * (2.51 * c + 0.03) / (c * (2.43 * c + 0.59) + 0.14);
}

void main() {
  vec2 seam = floor(vUv + 0.5);
  vec2 sharp = seam + clamp((vUv - seam) / max(fwidth(vUv), vec2(0.00001)), -0.5, 0.5);
  sharp = clamp(sharp, vBounds.xy, vBounds.zw);
  vec4 texel = texture(uTexture, sharp / uTextureSize);
  if (texel.a < mix(0.5, 0.02, uCoverage)) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float facing = max(dot(n, uSunDirection), 0.0);
  float shadow = shadowTerm(n, facing);
  vec3 light = mix(uGround, uSky, 0.5 * n.y + 0.5) + uSun * facing * shadow
    + uFill * max(dot(n, uFillDirection), 0.0);
  vec3 colour = aces(texel.rgb * light);
  vec2 q = (gl_FragCoord.xy / uResolution - 0.5) * vec2(1.0, 0.85);
  float t = clamp((0.78 - length(q)) / 0.48, 0.0, 1.0);
  colour *= 0.72 + 0.28 * (t * t * (3.0 - 2.0 * t));
  colour = pow(clamp(colour, 0.0, 1.0), vec3(1.0 / 2.2));
  outColour = vec4(colour, mix(1.0, texel.a, uCoverage));
}`;

const DEPTH_VERTEX = `#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}`;

const DEPTH_FRAGMENT = `#version 300 es
precision mediump float;
void main() {}`;

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader) || "shader");
  return shader;
}

function program(gl, vertex, fragment) {
  const p = gl.createProgram();
  gl.attachShader(p, compile(gl, gl.VERTEX_SHADER, vertex));
  gl.attachShader(p, compile(gl, gl.FRAGMENT_SHADER, fragment));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(p) || "program");
  const uniforms = {};
  const n = gl.getProgramParameter(p, gl.ACTIVE_UNIFORMS);
  for (let i = 0; i < n; i++) {
    const name = gl.getActiveUniform(p, i).name.replace(/\[0\]$/, "");
    uniforms[name] = gl.getUniformLocation(p, name);
  }
  return { program: p, uniforms };
}

// ---------------------------------------------------------------- the scene

const SOFTWARE = /swiftshader|llvmpipe|software|basic render/i;
// A frame slower than this, at its best of a few, means the processor draws
// it: some web views hide the renderer's name, so its cost is what tells.
const STILL_FRAME_MS = 20;
const PROBE_FRAMES = 3;

export function startScene(canvas) {
  const gl = canvas.getContext("webgl2", { alpha: false, antialias: true, powerPreference: "low-power" });
  if (!gl) return null;

  const pointer = { x: 0, y: 0, inside: false };
  const gazes = ACTORS.map(() => ({ yaw: 0, pitch: 0 }));
  const view = { x: 0, y: 0 };
  const shift = { now: 0, target: 0 };
  let wanted = true, prepared = false, running = false, request = 0, last = 0, clock = 0;

  const debug = gl.getExtension("WEBGL_debug_renderer_info");
  const renderer = debug ? String(gl.getParameter(debug.UNMASKED_RENDERER_WEBGL)) : "";
  let still = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches || SOFTWARE.test(renderer);

  let res = null;

  const rootSize = () => parseFloat(getComputedStyle(document.documentElement).fontSize);
  const frame = () => frameOf(canvas.clientWidth, canvas.clientHeight, rootSize(), shift.now);

  function prepareSync(images) {
    const main = program(gl, MAIN_VERTEX, MAIN_FRAGMENT);
    const depth = program(gl, DEPTH_VERTEX, DEPTH_FRAGMENT);
    const multisampled = gl.getParameter(gl.SAMPLES) > 1;
    const textures = {};
    for (const [name, image] of Object.entries(images)) textures[name] = createTexture(gl, bleed(imagePixels(image)));
    const parts = {};
    for (const [name, p] of Object.entries(PARTS)) {
      parts[name] = {
        inner: createMesh(gl, skinBox(p.from, p.size, p.uv, 0)),
        outer: createMesh(gl, skinBox(p.from, p.size, p.over, p.grow)),
      };
    }
    const weapons = {};
    for (const [name, gun] of Object.entries(guns)) weapons[name] = createMesh(gl, gunQuads(gun));
    const environment = buildEnvironment(gl);

    const shadowMap = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, shadowMap);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.DEPTH_COMPONENT24, SHADOW_SIZE, SHADOW_SIZE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_COMPARE_MODE, gl.COMPARE_REF_TO_TEXTURE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_COMPARE_FUNC, gl.LEQUAL);
    const shadowFramebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, shadowFramebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.TEXTURE_2D, shadowMap, 0);
    gl.drawBuffers([gl.NONE]);
    gl.readBuffer(gl.NONE);
    const complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    if (!complete) throw new Error("gölge haritası kurulamadı");

    return { main, depth, multisampled, textures, parts, weapons, environment, shadowMap, shadowFramebuffer, light: lightMatrix() };
  }

  function drawMesh(uniforms, mesh, model) {
    gl.uniformMatrix4fv(uniforms.uModel, false, model);
    gl.bindVertexArray(mesh.vao);
    gl.drawElements(gl.TRIANGLES, mesh.count, gl.UNSIGNED_SHORT, 0);
  }

  function bindTexture(uniforms, record) {
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, record.texture);
    gl.uniform2f(uniforms.uTextureSize, record.size[0], record.size[1]);
  }

  function draw(t) {
    const f = frame();
    if (!f.width || !f.height) return;
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    const pw = Math.round(f.width * ratio), ph = Math.round(f.height * ratio);
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
    }
    const poses = ACTORS.map((actor, i) => poseActor(actor, t, gazes[i]));
    const identity = mat4.identity();
    gl.enable(gl.DEPTH_TEST);
    gl.disable(gl.CULL_FACE);

    // Shadow pass: only the wall receives figure shadows from it, and the
    // outer layers cast none, which would stain the figure under them.
    gl.bindFramebuffer(gl.FRAMEBUFFER, res.shadowFramebuffer);
    gl.viewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
    gl.clear(gl.DEPTH_BUFFER_BIT);
    const d = res.depth;
    gl.useProgram(d.program);
    gl.uniformMatrix4fv(d.uniforms.uViewProjection, false, res.light);
    gl.enable(gl.POLYGON_OFFSET_FILL);
    gl.polygonOffset(2, 4);
    drawMesh(d.uniforms, res.environment[0].mesh, identity);
    ACTORS.forEach((actor, i) => {
      PART_NAMES.forEach((name, k) => drawMesh(d.uniforms, res.parts[name].inner, poses[i].parts[k]));
      drawMesh(d.uniforms, res.weapons[actor.gun], poses[i].weapon);
    });
    gl.disable(gl.POLYGON_OFFSET_FILL);

    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.viewport(0, 0, pw, ph);
    gl.clearColor(0.05, 0.07, 0.12, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    const m = res.main, u = m.uniforms;
    gl.useProgram(m.program);
    gl.uniformMatrix4fv(u.uViewProjection, false, cameraOf(f, view).viewProjection);
    gl.uniformMatrix4fv(u.uLight, false, res.light);
    gl.uniform1f(u.uShadowTexel, 1 / SHADOW_SIZE);
    gl.uniform3fv(u.uSunDirection, SUN);
    gl.uniform3fv(u.uSky, LIGHT.sky);
    gl.uniform3fv(u.uGround, LIGHT.ground);
    gl.uniform3fv(u.uFillDirection, LIGHT.fillDir);
    gl.uniform2f(u.uResolution, pw, ph);
    gl.uniform1i(u.uTexture, 0);
    gl.uniform1i(u.uShadow, 1);
    gl.activeTexture(gl.TEXTURE1);
    gl.bindTexture(gl.TEXTURE_2D, res.shadowMap);

    gl.uniform1f(u.uCoverage, 0);
    gl.uniform3f(u.uFill, 0, 0, 0);
    gl.uniform3fv(u.uSun, LIGHT.sun);
    for (const piece of res.environment) {
      bindTexture(u, piece);
      drawMesh(u, piece.mesh, identity);
    }

    gl.uniform3fv(u.uFill, LIGHT.fill);
    gl.uniform3fv(u.uSun, LIGHT.actorSun);
    ACTORS.forEach((actor, i) => {
      bindTexture(u, res.textures[actor.skin]);
      PART_NAMES.forEach((name, k) => drawMesh(u, res.parts[name].inner, poses[i].parts[k]));
      bindTexture(u, res.textures[actor.gun]);
      drawMesh(u, res.weapons[actor.gun], poses[i].weapon);
    });

    if (res.multisampled) {
      gl.enable(gl.SAMPLE_ALPHA_TO_COVERAGE);
      gl.uniform1f(u.uCoverage, 1);
    } else {
      gl.uniform1f(u.uCoverage, 0);
    }
    ACTORS.forEach((actor, i) => {
      bindTexture(u, res.textures[actor.skin]);
      PART_NAMES.forEach((name, k) => drawMesh(u, res.parts[name].outer, poses[i].parts[k]));
    });
    gl.disable(gl.SAMPLE_ALPHA_TO_COVERAGE);
    gl.bindVertexArray(null);
  }

  // Times up to a few frames at clock 0, each read back so that the work is
  // done when the clock stops; true when even the quickest is too slow to
  // loop. One quick frame settles it.
  function framesTooSlow() {
    const pixel = new Uint8Array(4);
    for (let i = 0; i < PROBE_FRAMES; i++) {
      const start = performance.now();
      draw(0);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      if (performance.now() - start <= STILL_FRAME_MS) return false;
    }
    return true;
  }

  function follow(dt, t) {
    shift.now += (shift.target - shift.now) * (1 - Math.exp(-9 * dt));
    const f = frame();
    if (!f.width || !f.height) return;
    const ease = 1 - Math.exp(-7 * dt);
    const reach = (150 * f.root) / ROOT_PX;
    ACTORS.forEach((actor, i) => {
      let yaw = 0.1 * Math.sin(0.31 * t + actor.phase);
      let pitch = 0.03 * Math.sin(0.23 * t + 2 * actor.phase);
      if (pointer.inside) {
        const zoom = (CAMERA[2] - WALL_Z) / (CAMERA[2] - actor.at[2]);
        const headX = f.originX + (CAMERA[0] + (actor.at[0] - CAMERA[0]) * zoom) * f.unit;
        const headY = f.height - f.originBottom - (CAMERA[1] + (28 - CAMERA[1]) * zoom) * f.unit;
        yaw = deg(Math.atan((pointer.x - headX) / reach) * 40);
        pitch = deg(Math.atan((pointer.y - headY) / reach) * 20);
      }
      gazes[i].yaw += (yaw - gazes[i].yaw) * ease;
      gazes[i].pitch += (pitch - gazes[i].pitch) * ease;
    });
    const tx = pointer.inside ? pointer.x / f.width - 0.5 : 0;
    const ty = pointer.inside ? 0.5 - pointer.y / f.height : 0;
    const k = 1 - Math.exp(-3 * dt);
    view.x += (tx - view.x) * k;
    view.y += (ty - view.y) * k;
  }

  function tick(timestamp) {
    request = 0;
    if (!running) return;
    const dt = Math.min(0.1, Math.max(0, (timestamp - last) / 1000));
    last = timestamp;
    clock += dt;
    follow(dt, clock);
    draw(clock);
    request = requestAnimationFrame(tick);
  }

  function update() {
    const should = prepared && wanted && !still && document.visibilityState === "visible" && document.hasFocus();
    if (should === running) return;
    running = should;
    if (running) {
      last = performance.now();
      request = requestAnimationFrame(tick);
    } else if (request) {
      cancelAnimationFrame(request);
      request = 0;
    }
  }

  window.addEventListener("pointermove", (event) => {
    pointer.x = event.clientX;
    pointer.y = event.clientY;
    pointer.inside = true;
  });
  document.documentElement.addEventListener("mouseleave", () => { pointer.inside = false; });
  document.addEventListener("visibilitychange", update);
  window.addEventListener("focus", update);
  window.addEventListener("blur", update);
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    wanted = false;
    prepared = false;
    update();
  });

  const ready = (async () => {
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    const names = [...new Set(ACTORS.flatMap((a) => [a.skin, a.gun]))];
    const loaded = await Promise.all(names.map((name) => loadImage(`assets/${name}.png`)));
    res = prepareSync(Object.fromEntries(names.map((name, i) => [name, loaded[i]])));
    prepared = true;
    new ResizeObserver(() => {
      if (!running && prepared) draw(clock);
    }).observe(canvas);
    draw(0);
    if (!still) still = framesTooSlow();
    update();
  })();

  return {
    ready,
    pause() {
      wanted = false;
      update();
    },
    resume() {
      wanted = true;
      update();
    },
    pan(rem) {
      shift.target = rem;
      if (prepared && !running) {
        shift.now = rem;
        draw(clock);
      }
    },
  };
}
