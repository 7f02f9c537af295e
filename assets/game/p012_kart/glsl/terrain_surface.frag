varying vec2 v_texCoord;
uniform sampler2D u_terrain;
uniform vec2 u_texSize;
void main() {
  gl_FragColor = texture2D(u_terrain, v_texCoord);
}
