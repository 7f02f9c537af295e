varying vec2 v_texCoord;
uniform sampler2D u_terrain;
void main() {
  gl_FragColor = texture2D(u_terrain, v_texCoord);
}
