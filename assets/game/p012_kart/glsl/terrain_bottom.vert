attribute vec4 a_position;
uniform vec2 u_texSize;
varying vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_texCoord = a_position.xy / u_texSize;
}
