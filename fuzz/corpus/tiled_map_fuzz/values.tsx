<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="LEVEL01-values" tilewidth="16" tileheight="16" tilecount="257" columns="16">
 <image source="LEVEL01-values.png" width="256" height="272" />
 <tile id="256">
  <properties>
   <property name="value" type="int" value="300" />
  </properties>
 </tile>
</tileset>
